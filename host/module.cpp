#include "host/module.h"

namespace host {

std::string Module::DefaultPath() {
  return platform::ExecutableDirectory() + "/" + platform::ModuleFileName();
}

template <typename Fn>
bool Module::Resolve(const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(library_.Symbol(name));
  if (*fn == nullptr) error_ = std::string("the module has no export ") + name;
  return *fn != nullptr;
}

bool Module::Load(const std::string& path) {
  path_ = path;
  if (!library_.Open(path)) {
    error_ = library_.error();
    return false;
  }
  return Resolve("GetFilterInfo", &GetFilterInfo) && Resolve("GetFileInfo", &GetFileInfo) &&
         Resolve("LoadImageData", &LoadImageData) &&
         Resolve("LoadImageThumbnail", &LoadImageThumbnail) &&
         Resolve("SaveImageData", &SaveImageData);
}

}  // namespace host
