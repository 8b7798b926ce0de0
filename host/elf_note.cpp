#include "host/elf_note.h"

#include <cstring>
#include <vector>

namespace host {

namespace {

constexpr uint32_t kNoteSegment = 4;  // PT_NOTE
// Note segments hold a few small notes; a larger one is a damaged file, not read into memory.
constexpr uint64_t kMostNoteBytes = 1 << 20;

// The layout of the file header and the program headers in the two classes.
struct ElfClass {
  size_t headerBytes;
  size_t tableOffsetAt, tableOffsetWidth;   // e_phoff
  size_t entryBytesAt, entryCountAt;        // e_phentsize, e_phnum (2 bytes each)
  size_t entryBytes;                        // the least a program header holds
  size_t offsetAt, sizeAt, alignAt, width;  // p_offset, p_filesz, p_align, their width
};
constexpr ElfClass kElf32 = {52, 28, 4, 42, 44, 32, 4, 16, 28, 4};
constexpr ElfClass kElf64 = {64, 32, 8, 54, 56, 56, 8, 32, 48, 8};

// Unsigned integers of the file's byte order.
class Fields {
 public:
  Fields(const unsigned char* bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

  uint64_t At(size_t offset, size_t width) const {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
      size_t byte = bigEndian_ ? offset + i : offset + width - 1 - i;
      value = value << 8 | bytes_[byte];
    }
    return value;
  }

 private:
  const unsigned char* bytes_;
  bool bigEndian_;
};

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
  unsigned char header[64];
  if (!read(0, header, 16) ||
      std::memcmp(header,
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      (header[4] != 1 && header[4] != 2) || (header[5] != 1 && header[5] != 2)) {
    *error = "not an ELF file";
    return false;
  }
  const ElfClass& elf = header[4] == 2 ? kElf64 : kElf32;
  const bool bigEndian = header[5] == 2;
  auto malformed = [error] {
    *error = "malformed ELF file";
    return false;
  };
  if (!read(0, header, elf.headerBytes)) return malformed();
  Fields fields(header, bigEndian);
  const uint64_t table = fields.At(elf.tableOffsetAt, elf.tableOffsetWidth);
  const uint64_t entryBytes = fields.At(elf.entryBytesAt, 2),
                 count = fields.At(elf.entryCountAt, 2);
  // The table's end is below 2^64: count and entry size are 16-bit numbers.
  if (count > 0 && (entryBytes < elf.entryBytes || table > UINT64_MAX - count * entryBytes))
    return malformed();

  for (uint64_t i = 0; i < count; ++i) {
    unsigned char entry[56];
    if (!read(table + i * entryBytes, entry, elf.entryBytes)) return malformed();
    Fields segment(entry, bigEndian);
    if (segment.At(0, 4) != kNoteSegment) continue;
    const uint64_t size = segment.At(elf.sizeAt, elf.width);
    if (size == 0) continue;
    if (size > kMostNoteBytes) return malformed();
    std::vector<unsigned char> notes(static_cast<size_t>(size));  // at most kMostNoteBytes
    if (!read(segment.At(elf.offsetAt, elf.width), notes.data(), notes.size())) return malformed();
    // Notes are 4-byte aligned, or 8 in a segment that says so.
    const uint64_t align = segment.At(elf.alignAt, elf.width) == 8 ? 8 : 4;
    bool damaged = false;
    if (FindInSegment(notes, bigEndian, align, owner, type, description, &damaged)) return true;
    if (damaged) return malformed();
  }
  *error = std::string("no note of ") + owner;
  return false;
}

}  // namespace host
