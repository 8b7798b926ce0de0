#include "host/module.h"

#include <cstdio>

#include "host/module_check.h"
#include "host/module_file.h"

namespace host {

namespace {

// "../lib/vorm" on Linux; empty where an installation keeps the module beside the program.
constexpr char kModuleFromProgram[] = VORM_MODULE_FROM_PROGRAM;

bool Readable(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file != nullptr) std::fclose(file);
  return file != nullptr;
}

}  // namespace

std::string Module::DefaultPath() {
  // A build tree keeps the module beside the program; an installed program finds it in the
  // module folder of its installation (lib/vorm beside bin on Linux).
  const std::string folder = platform::ExecutableDirectory() + "/";
  const std::string beside = folder + platform::ModuleFileName();
  if (kModuleFromProgram[0] == '\0' || Readable(beside)) return beside;
  return folder + kModuleFromProgram + "/" + platform::ModuleFileName();
}

template <typename Fn>
bool Module::Resolve(const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(library_.Symbol(name));
  if (*fn == nullptr) error_ = std::string("the module has no export ") + name;
  return *fn != nullptr;
}

bool Module::Load(const std::string& path) {
  path_ = path;
  // The system loader faults on a module cut short: such a file is refused before it.
  ModuleFile file;
  if (!file.Open(path, &error_)) return false;
  if (!ModuleFileWhole(file.reader(), file.size(), &error_)) {
    error_ = path + ": " + error_;
    return false;
  }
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
