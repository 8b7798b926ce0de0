// The module as a host sees it: loaded by path at run time, its five exports looked up by name.
#ifndef VORM_HOST_MODULE_H
#define VORM_HOST_MODULE_H

#include <string>

#include "boundary/exports.h"
#include "platform/host/dynamic_library.h"

namespace host {

class Module {
 public:
  // The module of the running program's build tree or installation.
  static std::string DefaultPath();

  // False with error() set when the file cannot be loaded or lacks an export.
  bool Load(const std::string& path = DefaultPath());
  const std::string& error() const { return error_; }
  // The path it was loaded from.
  const std::string& path() const { return path_; }

  GetFilterInfoFn GetFilterInfo = nullptr;
  GetFileInfoFn GetFileInfo = nullptr;
  LoadImageDataFn LoadImageData = nullptr;
  LoadImageThumbnailFn LoadImageThumbnail = nullptr;
  SaveImageDataFn SaveImageData = nullptr;

 private:
  template <typename Fn>
  bool Resolve(const char* name, Fn* fn);

  platform::DynamicLibrary library_;
  std::string error_;
  std::string path_;
};

}  // namespace host

#endif
