// Positions in an open stdio file as 64-bit numbers, so that every target reaches past 2 GiB
// (stdio's fseek and ftell take a long, which is 32 bits on the 32-bit targets and on Windows).
#ifndef VORM_PLATFORM_FILE_POSITION_H
#define VORM_PLATFORM_FILE_POSITION_H

#include <cstdint>
#include <cstdio>

namespace platform {

// Moves to offset from origin (SEEK_SET, SEEK_CUR or SEEK_END); true on success.
bool SeekFile(std::FILE* file, int64_t offset, int origin);

// The position, or -1 when the system cannot tell.
int64_t TellFile(std::FILE* file);

}  // namespace platform

#endif
