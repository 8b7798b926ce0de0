#include "host/elf_segments.h"

#include <algorithm>

namespace host {

// The layout of the file header and the program headers in the two classes.
struct ElfClass {
  size_t headerBytes;
  size_t tableOffsetAt, tableOffsetWidth;   // e_phoff
  size_t entryBytesAt, entryCountAt;        // e_phentsize, e_phnum (2 bytes each)
  size_t entryBytes;                        // the least a program header holds
  size_t offsetAt, sizeAt, alignAt, width;  // p_offset, p_filesz, p_align, their width
};

namespace {

constexpr ElfClass kElf32 = {52, 28, 4, 42, 44, 32, 4, 16, 28, 4};
constexpr ElfClass kElf64 = {64, 32, 8, 54, 56, 56, 8, 32, 48, 8};

}  // namespace

bool HasElfMagic(const unsigned char* first) {
  return first[0] == 0x7F && first[1] == 'E' && first[2] == 'L' && first[3] == 'F';
}

bool ElfSegments::Open(const ReadAt& read, std::string* error) {
  unsigned char header[64];
  if (!read(0, header, 16) || !HasElfMagic(header) || (header[4] != 1 && header[4] != 2) ||
      (header[5] != 1 && header[5] != 2)) {
    *error = "not an ELF file";
    return false;
  }
  class_ = header[4] == 2 ? &kElf64 : &kElf32;
  bigEndian_ = header[5] == 2;
  read_ = read;
  if (!read(0, header, class_->headerBytes)) {
    *error = "malformed ELF file";
    return false;
  }
  Fields fields(header, bigEndian_);
  table_ = fields.At(class_->tableOffsetAt, class_->tableOffsetWidth);
  entryBytes_ = fields.At(class_->entryBytesAt, 2);
  count_ = fields.At(class_->entryCountAt, 2);
  // The table's end is below 2^64: count and entry size are 16-bit numbers.
  if (count_ > 0 &&
      (entryBytes_ < class_->entryBytes || table_ > UINT64_MAX - count_ * entryBytes_)) {
    *error = "malformed ELF file";
    return false;
  }
  return true;
}

uint64_t ElfSegments::headerEnd() const {
  if (count_ == 0) return class_->headerBytes;
  return std::max<uint64_t>(class_->headerBytes, table_ + count_ * entryBytes_);
}

bool ElfSegments::Segment(uint64_t i, ElfSegment* segment) const {
  unsigned char entry[56];
  if (!read_(table_ + i * entryBytes_, entry, class_->entryBytes)) return false;
  Fields fields(entry, bigEndian_);
  segment->type = static_cast<uint32_t>(fields.At(0, 4));
  segment->offset = fields.At(class_->offsetAt, class_->width);
  segment->fileBytes = fields.At(class_->sizeAt, class_->width);
  segment->align = fields.At(class_->alignAt, class_->width);
  return true;
}

}  // namespace host
