/*
 * Fills a host::Module table with the module's five C entry points, which are linked in directly,
 * so that code written for a loaded module can call them without loading a library.
 */
#include "fuzz/static_module.h"

extern "C" {
void GetFilterInfo(DescriptorFactory factory, core::ptr_array* list);
ResultCode GetFileInfo(const char* path, LoadContext* context, pix::ImageInfo** info);
ResultCode LoadImageData(const char* path, LoadContext* context, pix::BaseFormatDesc* options);
ResultCode LoadImageThumbnail(const char* path, LoadContext* context);
ResultCode SaveImageData(const char* path, LoadContext* context, pix::BaseFormatDesc* options);
}

namespace fuzz {

const host::Module& StaticModule() {
  // Built once, on the first call, even when several threads make it together. It is never
  // deleted, so the reference stays usable while other statics are destroyed.
  static host::Module* module = [] {
    auto* linked = new host::Module;
    linked->GetFilterInfo = GetFilterInfo;
    linked->GetFileInfo = GetFileInfo;
    linked->LoadImageData = LoadImageData;
    linked->LoadImageThumbnail = LoadImageThumbnail;
    linked->SaveImageData = SaveImageData;
    return linked;
  }();
  return *module;
}

}  // namespace fuzz
