// Length and modification time of an open stdio file.
#ifndef VORM_PLATFORM_FILE_STATUS_H
#define VORM_PLATFORM_FILE_STATUS_H

#include <cstdint>
#include <cstdio>

namespace platform {

struct FileStatus {
  uint64_t length;   // bytes
  uint32_t modTime;  // seconds since 1970-01-01 UTC
};

// False when the system cannot tell.
bool StatOpenFile(std::FILE* file, FileStatus* status);

}  // namespace platform

#endif
