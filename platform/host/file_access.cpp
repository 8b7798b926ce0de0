#include "platform/host/file_access.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <limits.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

#if defined(_WIN32)
// Devices (NUL, CON, COM1...) have no file status on Windows: the system tells them by the
// kind of handle they open.
bool IsDevice(const std::string& path) {
  HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}
#endif

}  // namespace

PathKind KindOf(const std::string& path, std::string* reason) {
#if defined(_WIN32)
  struct _stat64 info;
  const bool found = _stat64(path.c_str(), &info) == 0;
  if (!found && IsDevice(path)) return PathKind::kOther;
#else
  struct stat info;
  const bool found = stat(path.c_str(), &info) == 0;
#endif
  if (!found) {
    *reason = std::strerror(errno);
    return errno == ENOENT ? PathKind::kMissing : PathKind::kUnknown;
  }
  if ((info.st_mode & S_IFMT) == S_IFREG) return PathKind::kRegular;
  if ((info.st_mode & S_IFMT) == S_IFDIR) return PathKind::kDirectory;
  return PathKind::kOther;
}

bool ResolveLinks(const std::string& path, std::string* resolved,
                  [[maybe_unused]] std::string* reason) {
  *resolved = path;
#if !defined(_WIN32)
  // As many links as the system itself follows in one path.
  for (int links = 0; links <= 40; ++links) {
    char link[PATH_MAX];
    const ssize_t length = readlink(resolved->c_str(), link, sizeof link);
    // No link (or nothing at all): the file to open or create; a folder on the way that
    // cannot be searched is told by that open.
    if (length < 0) return true;
    std::string next(link, static_cast<size_t>(length));
    const size_t slash = resolved->rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next.insert(0, *resolved, 0, slash + 1);
    resolved->swap(next);
  }
  *reason = std::strerror(ELOOP);
  return false;
#else
  return true;
#endif
}

bool MayWrite(const std::string& path, std::string* reason) {
#if defined(_WIN32)
  const bool may = _access(path.c_str(), 2) == 0 || IsDevice(path);
#else
  const bool may = access(path.c_str(), W_OK) == 0;
#endif
  if (!may) *reason = std::strerror(errno);
  return may;
}

void SetBinaryMode([[maybe_unused]] std::FILE* stream) {
#if defined(_WIN32)
  _setmode(_fileno(stream), _O_BINARY);
#endif
}

}  // namespace platform
