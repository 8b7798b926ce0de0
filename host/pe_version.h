// The version resource of a PE file, read as data: the module is never loaded, and every
// directory, entry and block of the resource is checked against the bytes that hold it.
#ifndef VORM_HOST_PE_VERSION_H
#define VORM_HOST_PE_VERSION_H

#include <string>

#include "host/read_at.h"

namespace host {

struct PeVersion {
  std::string fixedFileVersion;  // the fixed part's four numbers, "1.0.0.0"
  // The texts of the first string table, in UTF-8; those it lacks are empty.
  std::string fileVersion;
  std::string productVersion;
  std::string fileDescription;
  std::string originalFilename;
  std::string productName;
};

// False with *error set when the file is not PE, is malformed, or has no version resource.
bool ReadPeVersion(const ReadAt& read, PeVersion* version, std::string* error);

}  // namespace host

#endif
