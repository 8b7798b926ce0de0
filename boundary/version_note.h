// The module's version in its ELF file: a note of owner "vorm" and type kVersionNoteType whose
// description is the version text ("1.0.0", NUL-terminated). A host reads it from the file
// without loading the module, so the version costs no export. (The DLL has a version resource.)
#ifndef VORM_BOUNDARY_VERSION_NOTE_H
#define VORM_BOUNDARY_VERSION_NOTE_H

#include <cstdint>

constexpr char kVersionNoteOwner[] = "vorm";
constexpr uint32_t kVersionNoteType = 1;

#endif
