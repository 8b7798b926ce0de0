// The release version of a module file ("1.0.0"), read from the file without loading it: from
// the DLL's version resource, or from the ELF module's version note (boundary/version_note.h).
#ifndef VORM_HOST_MODULE_VERSION_H
#define VORM_HOST_MODULE_VERSION_H

#include <string>

namespace host {

// False with *error set (with the system's reason where there is one) when the file cannot be
// read or carries no version.
bool ModuleVersion(const std::string& path, std::string* version, std::string* error);

}  // namespace host

#endif
