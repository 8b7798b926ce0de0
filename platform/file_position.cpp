#include "platform/file_position.h"

#if !defined(_WIN32)
#include <sys/types.h>
#endif

namespace platform {

#if defined(_WIN32)

bool SeekFile(std::FILE* file, int64_t offset, int origin) {
  if (_fseeki64(file, offset, origin) != 0) return false;
  // For msvcrt.dll, mingw-w64 makes _fseeki64 of fgetpos and fsetpos, and wine's fsetpos leaves
  // the end-of-file indicator set, which every seek clears. Cleared here unless the error
  // indicator is set too, which clearerr would lose (the end then stays with it).
  if (std::feof(file) && !std::ferror(file)) std::clearerr(file);
  return true;
}

int64_t TellFile(std::FILE* file) {
  return _ftelli64(file);
}

#else

// The Linux builds define _FILE_OFFSET_BITS=64, which also gives their fopen and fstat large
// files.
static_assert(sizeof(off_t) == 8, "64-bit file offsets");

bool SeekFile(std::FILE* file, int64_t offset, int origin) {
  return fseeko(file, static_cast<off_t>(offset), origin) == 0;
}

int64_t TellFile(std::FILE* file) {
  return ftello(file);
}

#endif

}  // namespace platform
