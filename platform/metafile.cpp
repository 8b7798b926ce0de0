/*
 * Releases enhanced metafiles through GDI; the untyped handle keeps windows.h out of the header.
 */
#include "platform/metafile.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace platform {

void DeleteMetafile(void* handle) {
#if defined(_WIN32)
  if (handle != nullptr) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handle));
#else
  (void)handle;
#endif
}

}  // namespace platform
