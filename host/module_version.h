// The release version of a module file ("1.0.0"), read from the file as data, without loading
// it: from a DLL's version resource, or from an ELF module's version note
// (boundary/version_note.h).
#ifndef VORM_HOST_MODULE_VERSION_H
#define VORM_HOST_MODULE_VERSION_H

#include <string>

#include "host/read_at.h"

namespace host {

// False with *error set ("PATH: " and the reason, the system's where there is one) when the
// file cannot be read, is neither ELF nor PE, or carries no version.
bool ModuleVersion(const std::string& path, std::string* version, std::string* error);
// The same from the bytes of a file, *error without the path.
bool ModuleVersionOf(const ReadAt& read, std::string* version, std::string* error);

}  // namespace host

#endif
