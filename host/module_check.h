// Whether a module file is whole: its headers and everything the system loader maps lie within
// the file. A cut-short module makes the loader fault as it reads the missing pages.
#ifndef VORM_HOST_MODULE_CHECK_H
#define VORM_HOST_MODULE_CHECK_H

#include <string>

#include <cstdint>

#include "host/read_at.h"

namespace host {

// False with *error set when the file of `size` bytes is an ELF or PE file cut short or
// pointing past its end. Files of other kinds are left to the loader, which refuses them.
bool ModuleFileWhole(const ReadAt& read, uint64_t size, std::string* error);

}  // namespace host

#endif
