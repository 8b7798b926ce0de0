// The program headers of an ELF file (32- or 64-bit, either byte order), where the loader
// finds the segments it maps and the notes it keeps. The file may be anything: the header and
// every entry are checked before use.
#ifndef VORM_HOST_ELF_SEGMENTS_H
#define VORM_HOST_ELF_SEGMENTS_H

#include <cstdint>
#include <string>

#include "host/read_at.h"

namespace host {

struct ElfClass;

// Whether the first 4 bytes of a file are the ELF magic.
bool HasElfMagic(const unsigned char* first);

struct ElfSegment {
  uint32_t type;  // p_type
  uint64_t offset, fileBytes, align;
};

class ElfSegments {
 public:
  // Reads the file header. False with *error set when the file is not ELF or its program
  // header table cannot be where it says.
  bool Open(const ReadAt& read, std::string* error);

  bool bigEndian() const { return bigEndian_; }
  uint64_t count() const { return count_; }
  // The bytes of the file header and the program header table, which the loader reads whole.
  uint64_t headerEnd() const;
  // The i-th program header (i < count()); false when the file ends before it.
  bool Segment(uint64_t i, ElfSegment* segment) const;

 private:
  ReadAt read_;
  const ElfClass* class_ = nullptr;
  bool bigEndian_ = false;
  uint64_t table_ = 0, entryBytes_ = 0, count_ = 0;
};

}  // namespace host

#endif
