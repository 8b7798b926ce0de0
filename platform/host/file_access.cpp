#include "platform/host/file_access.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

PathKind KindOf(const std::string& path, std::string* reason) {
#if defined(_WIN32)
  struct _stat64 info;
  const bool found = _stat64(path.c_str(), &info) == 0;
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

bool MayWrite(const std::string& path, std::string* reason) {
#if defined(_WIN32)
  const bool may = _access(path.c_str(), 2) == 0;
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
