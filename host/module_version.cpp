#include "host/module_version.h"

#if defined(_WIN32)
#include "platform/host/version_resource.h"
#else
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "boundary/version_note.h"
#include "host/elf_note.h"
#endif

namespace host {

#if defined(_WIN32)

bool ModuleVersion(const std::string& path, std::string* version, std::string* error) {
  platform::VersionResource resource;
  if (!platform::ReadVersionResource(path, &resource, error)) return false;
  if (resource.fileVersion.empty()) {
    *error = path + ": no file version in the version resource";
    return false;
  }
  *version = resource.fileVersion;
  return true;
}

#else

bool ModuleVersion(const std::string& path, std::string* version, std::string* error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  ReadAt read = [&file](uint64_t offset, void* into, size_t bytes) {
    return offset <= LONG_MAX && std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(into, 1, bytes, file.get()) == bytes;
  };
  std::string text;
  if (!FindElfNote(read, kVersionNoteOwner, kVersionNoteType, &text, error)) {
    *error = path + ": " + *error;
    return false;
  }
  // The description is the text and its terminating zero.
  text.resize(std::strlen(text.c_str()));
  if (text.empty()) {
    *error = path + ": empty version note";
    return false;
  }
  *version = text;
  return true;
}

#endif

}  // namespace host
