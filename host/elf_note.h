// Finding a note in an ELF file (32- or 64-bit, either byte order) by owner and type. Notes are
// looked up through the program headers, where the loader sees them and stripping keeps them.
// The file may be anything: every size and offset in it is checked before use, and all its
// note segments together are read only up to a bound.
#ifndef VORM_HOST_ELF_NOTE_H
#define VORM_HOST_ELF_NOTE_H

#include <cstdint>
#include <string>

#include "host/read_at.h"

namespace host {

// The description of the first note of `owner` and `type`, in *description. False with *error
// set when the file is not ELF, is malformed, has no such note, or has note segments of more
// than 1 MiB in all.
bool FindElfNote(const ReadAt& read, const char* owner, uint32_t type, std::string* description,
                 std::string* error);

}  // namespace host

#endif
