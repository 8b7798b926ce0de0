/*
 * Asks through the stream's descriptor, so the answer concerns the open file even after its path
 * was renamed.
 */
#include "platform/file_status.h"

#include <sys/stat.h>
#include <sys/types.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

uint32_t Clamp32(long long value) {
  // Clamped, not cut to 32 bits: 0x100000001 would otherwise come out as 1.
  if (value < 0) return 0;
  return value > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

}  // namespace

bool StatOpenFile(std::FILE* file, FileStatus* status) {
  if (file == nullptr) return false;
#if defined(_WIN32)
  struct _stat64 info;
  if (_fstat64(_fileno(file), &info) != 0) return false;
#else
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return false;
#endif
  // Bytes still in the stream's write buffer are not counted yet.
  status->length = info.st_size < 0 ? 0 : static_cast<uint64_t>(info.st_size);
  status->modTime = Clamp32(static_cast<long long>(info.st_mtime));
  return true;
}

}  // namespace platform
