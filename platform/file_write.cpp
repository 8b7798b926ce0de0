#include "platform/file_write.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

#if !defined(_WIN32)

size_t WritePastBuffer(std::FILE* file, const void* source, size_t bytes) {
  // After the flush the run-time has nothing of its own to write and asks the system for the
  // position whenever it needs one.
  if (std::fflush(file) != 0) return 0;
  const int descriptor = fileno(file);
  const auto* from = static_cast<const char*>(source);
  size_t done = 0;
  while (done < bytes) {
    const ssize_t written = write(descriptor, from + done, bytes - done);
    if (written <= 0) {
      if (written < 0 && errno == EINTR) continue;
      break;
    }
    done += static_cast<size_t>(written);
  }
  return done;
}

#endif

}  // namespace platform
