// Finding a note in an ELF file (32- or 64-bit, either byte order) by owner and type. Notes are
// looked up through the program headers, where the loader sees them and stripping keeps them.
// The file may be anything: every size and offset in it is checked before use.
#ifndef VORM_HOST_ELF_NOTE_H
#define VORM_HOST_ELF_NOTE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace host {

// Reads `bytes` bytes at `offset` of the file into `into`; false when the file holds fewer.
using ReadAt = std::function<bool(uint64_t offset, void* into, size_t bytes)>;

// The description of the first note of `owner` and `type`, in *description. False with *error
// set when the file is not ELF, is malformed, or has no such note.
bool FindElfNote(const ReadAt& read, const char* owner, uint32_t type, std::string* description,
                 std::string* error);

}  // namespace host

#endif
