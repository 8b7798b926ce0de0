// Loading a module by path at run time, as a host does (dlopen, LoadLibrary).
#ifndef VORM_PLATFORM_DYNAMIC_LIBRARY_H
#define VORM_PLATFORM_DYNAMIC_LIBRARY_H

#include <string>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  // False with error() set when the module cannot be loaded.
  bool Open(const std::string& path);
  // The address of an exported name, or null.
  void* Symbol(const char* name) const;
  void Close();

  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

// The folder of the running program, where the build tree keeps the module.
std::string ExecutableDirectory();

// The module's file name on this platform: vorm.dll or vorm.so.
const char* ModuleFileName();

}  // namespace platform

#endif
