#include "host/elf_note.h"

#include <cstring>
#include <vector>

#include "host/elf_segments.h"

namespace host {

namespace {

constexpr uint32_t kNoteSegment = 4;  // PT_NOTE
// Note segments hold a few small notes, a few hundred bytes in all. More is a damaged or
// crafted file: many segments may even list the same bytes, which would be read once each.
constexpr uint64_t kMostNoteBytes = 1 << 20;

uint64_t Padded(uint64_t bytes, uint64_t align) {
  return (bytes + align - 1) / align * align;
}

// The note of `owner` and `type` among the notes of one segment.
bool FindInSegment(const std::vector<unsigned char>& notes, bool bigEndian, uint64_t align,
                   const char* owner, uint32_t type, std::string* description, bool* malformed) {
  const uint64_t ownerBytes = std::strlen(owner) + 1;
  uint64_t at = 0;
  while (notes.size() - at >= 12) {
    Fields fields(notes.data() + at, bigEndian);
    uint64_t nameBytes = fields.At(0, 4), descBytes = fields.At(4, 4);
    uint64_t noteType = fields.At(8, 4);
    uint64_t name = at + 12, desc = name + Padded(nameBytes, align);
    if (desc > notes.size() || descBytes > notes.size() - desc) {
      *malformed = true;
      return false;
    }
    if (nameBytes == ownerBytes && noteType == type &&
        std::memcmp(notes.data() + name, owner, static_cast<size_t>(ownerBytes)) == 0) {
      // Within the segment's bytes, which a vector holds.
      description->assign(reinterpret_cast<const char*>(notes.data() + desc),
                          static_cast<size_t>(descBytes));
      return true;
    }
    at = desc + Padded(descBytes, align);
    if (at > notes.size()) break;
  }
  return false;
}

}  // namespace

bool FindElfNote(const ReadAt& read, const char* owner, uint32_t type, std::string* description,
                 std::string* error) {
  ElfSegments segments;
  if (!segments.Open(read, error)) return false;
  auto malformed = [error](const char* why) {
    *error = std::string("malformed ELF file") + why;
    return false;
  };
  uint64_t noteBytes = 0;  // of every note segment so far
  for (uint64_t i = 0; i < segments.count(); ++i) {
    ElfSegment segment;
    if (!segments.Segment(i, &segment)) return malformed("");
    if (segment.type != kNoteSegment || segment.fileBytes == 0) continue;
    if (segment.fileBytes > kMostNoteBytes - noteBytes)
      return malformed(": note segments of more than 1 MiB");
    noteBytes += segment.fileBytes;
    std::vector<unsigned char> notes(static_cast<size_t>(segment.fileBytes));
    if (!read(segment.offset, notes.data(), notes.size())) return malformed("");
    // Notes are 4-byte aligned, or 8 in a segment that says so.
    const uint64_t align = segment.align == 8 ? 8 : 4;
    bool damaged = false;
    if (FindInSegment(notes, segments.bigEndian(), align, owner, type, description, &damaged))
      return true;
    if (damaged) return malformed("");
  }
  *error = std::string("no note of ") + owner;
  return false;
}

}  // namespace host
