// The version resource of a Windows module file, read without loading the module.
#ifndef VORM_PLATFORM_VERSION_RESOURCE_H
#define VORM_PLATFORM_VERSION_RESOURCE_H

#include <string>

namespace platform {

struct VersionResource {
  std::string fixedFileVersion;  // the fixed part's four numbers, "1.0.0.0"
  // The texts of the string table's first language.
  std::string fileVersion;
  std::string productVersion;
  std::string fileDescription;
  std::string originalFilename;
  std::string productName;
};

// False with *error set when the file cannot be read or has no version resource. Texts that
// the table lacks are left empty.
bool ReadVersionResource(const std::string& path, VersionResource* resource, std::string* error);

}  // namespace platform

#endif
