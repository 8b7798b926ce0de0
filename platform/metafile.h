// An image's enhanced-metafile handle (Windows only; never created by the module).
#ifndef VORM_PLATFORM_METAFILE_H
#define VORM_PLATFORM_METAFILE_H

namespace platform {

// Destroys the handle; null is accepted. Nothing to do where metafiles do not exist.
void DeleteMetafile(void* handle);

}  // namespace platform

#endif
