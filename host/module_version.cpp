/*
 * Gets a module's version text from the file's own bytes. ModuleVersion opens the file and hands
 * its reader to ModuleVersionOf, which picks the ELF note or the PE resource; the caller's version
 * is written only on success.
 */
#include "host/module_version.h"

#include <cstring>

#include "boundary/version_note.h"
#include "host/elf_note.h"
#include "host/module_file.h"
#include "host/pe_version.h"

namespace host {

namespace {

// The text of the version note: the description is the text and its terminating zero.
bool NoteVersion(const ReadAt& read, std::string* version, std::string* error) {
  std::string text;
  if (!FindElfNote(read, kVersionNoteOwner, kVersionNoteType, &text, error)) return false;
  // Cuts at the first zero: the six bytes of "1.0.0" and its zero become five characters, and a
  // description that starts with a zero becomes empty.
  text.resize(std::strlen(text.c_str()));
  if (text.empty()) {
    *error = "empty version note";
    return false;
  }
  *version = text;
  return true;
}

bool ResourceVersion(const ReadAt& read, std::string* version, std::string* error) {
  PeVersion resource;
  if (!ReadPeVersion(read, &resource, error)) return false;
  // A resource can parse without this string; its fixed numeric version is not used instead.
  if (resource.fileVersion.empty()) {
    *error = "no file version in the version resource";
    return false;
  }
  *version = resource.fileVersion;
  return true;
}

}  // namespace

bool ModuleVersionOf(const ReadAt& read, std::string* version, std::string* error) {
  switch (KindOfModule(read)) {
    case ModuleKind::kElf:
      return NoteVersion(read, version, error);
    case ModuleKind::kPe:
      return ResourceVersion(read, version, error);
    case ModuleKind::kOther:
      break;
  }
  *error = "neither an ELF nor a PE file";
  return false;
}

bool ModuleVersion(const std::string& path, std::string* version, std::string* error) {
  ModuleFile file;
  if (!file.Open(path, error)) return false;
  // Open's own message already names the path, so only errors from here on get it added.
  if (ModuleVersionOf(file.reader(), version, error)) return true;
  *error = path + ": " + *error;
  return false;
}

}  // namespace host
