#include "boundary/version_note.h"

#include <cstdint>

namespace {

constexpr char kVersionText[] = VORM_VERSION;

constexpr uint32_t Padded(uint32_t bytes) {
  return (bytes + 3) / 4 * 4;
}

// An ELF note: the sizes of owner and description, the type, then owner and description, each
// padded to 4 bytes.
struct VersionNote {
  uint32_t ownerBytes;
  uint32_t textBytes;
  uint32_t type;
  char owner[Padded(sizeof kVersionNoteOwner)];
  char text[Padded(sizeof kVersionText)];
};

constexpr VersionNote MakeVersionNote() {
  VersionNote note{sizeof kVersionNoteOwner, sizeof kVersionText, kVersionNoteType, {}, {}};
  for (uint32_t i = 0; i < sizeof kVersionNoteOwner; ++i)
    note.owner[i] = kVersionNoteOwner[i];
  for (uint32_t i = 0; i < sizeof kVersionText; ++i)
    note.text[i] = kVersionText[i];
  return note;
}

// A section named .note* is a note to the assembler, and the linker gathers it into a PT_NOTE
// segment, where readers find it. Notes are 4-byte aligned: the explicit alignment keeps the
// compiler from raising it for a large object, which would pad the segment.
__attribute__((section(".note.vorm.version"), used,
               aligned(4))) constexpr VersionNote kVersionNote = MakeVersionNote();

}  // namespace
