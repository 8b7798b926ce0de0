// Writes to an open stdio file that pass by its run-time's buffer, for blocks large enough that
// copying them into that buffer costs more than the system call saves. POSIX only: the Windows
// run-time keeps its own buffer for every write.
#ifndef VORM_PLATFORM_FILE_WRITE_H
#define VORM_PLATFORM_FILE_WRITE_H

#include <cstddef>
#include <cstdio>

namespace platform {

#if !defined(_WIN32)

// The run-time's buffered bytes handed to the system, then bytes from source written to the
// file's descriptor, again after a short write as stdio does, so that a failure leaves its
// reason in errno. The bytes of source written: fewer than bytes on failure.
size_t WritePastBuffer(std::FILE* file, const void* source, size_t bytes);

#endif

}  // namespace platform

#endif
