/*
 * Loads one module at a time through the system's loader and finds the running program's folder,
 * once for Windows and once for POSIX. Open, Close and the destructor share handle_, which is null
 * while no module is held. Addresses from Symbol are good only until the next Open or Close.
 */
#include "platform/host/dynamic_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

namespace platform {

DynamicLibrary::~DynamicLibrary() {
  Close();
}

#if defined(_WIN32)

bool DynamicLibrary::Open(const std::string& path) {
  // The earlier module goes first, so a failed load leaves none held.
  Close();
  handle_ = LoadLibraryA(path.c_str());
  if (handle_ == nullptr)
    error_ = path + ": cannot load the module (error " + std::to_string(GetLastError()) + ")";
  return handle_ != nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void DynamicLibrary::Close() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  // Nulled so that the destructor after a Close does not release the module twice.
  handle_ = nullptr;
}

std::string ExecutableDirectory() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string full(path, n);
  size_t slash = full.find_last_of("\\/");
  return slash == std::string::npos ? "." : full.substr(0, slash);
}

const char* ModuleFileName() {
  return "vorm.dll";
}

#else

bool DynamicLibrary::Open(const std::string& path) {
  Close();
  // RTLD_NOW makes unresolved functions fail here, not at their first call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // Asked once and kept: dlerror clears its message when read.
    const char* why = dlerror();
    error_ = why != nullptr ? why : path + ": cannot load the module";
  }
  return handle_ != nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const {
  return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

void DynamicLibrary::Close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0) return ".";
  // readlink writes no terminator, so the length bounds the string: "/opt/a/tool" gives "/opt/a".
  std::string full(path, static_cast<size_t>(n));
  size_t slash = full.find_last_of('/');
  return slash == std::string::npos ? "." : full.substr(0, slash);
}

const char* ModuleFileName() {
  return "vorm.so";
}

#endif

}  // namespace platform
