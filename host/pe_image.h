// The headers of a PE file (a Windows DLL, 32- or 64-bit): its data directories and the
// sections that hold them in the file. The file may be anything: every size and offset is
// checked before use.
#ifndef VORM_HOST_PE_IMAGE_H
#define VORM_HOST_PE_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/read_at.h"

namespace host {

struct PeSection {
  uint32_t address;   // VirtualAddress
  uint32_t rawBytes;  // SizeOfRawData
  uint32_t rawAt;     // PointerToRawData
};

struct PeDirectory {
  uint32_t address, bytes;
};

// Whether the first 2 bytes of a file are the DOS header's magic, which a PE file begins with.
bool HasPeMagic(const unsigned char* first);

class PeImage {
 public:
  static constexpr uint32_t kResourceDirectory = 2;

  // Reads the headers and the section table. False with *error set when the file is not PE or
  // its headers are cut short or malformed.
  bool Open(const ReadAt& read, std::string* error);

  // The data directory of `index`, {0, 0} where the file has none.
  PeDirectory Directory(uint32_t index) const;
  // Where `bytes` bytes at the address `address` lie in the file: within the file data of one
  // section, or false.
  bool FileOffset(uint64_t address, uint64_t bytes, uint64_t* offset) const;
  // The end of the headers, the section table included.
  uint64_t headerEnd() const { return headerEnd_; }
  const std::vector<PeSection>& sections() const { return sections_; }

 private:
  std::vector<PeDirectory> directories_;
  std::vector<PeSection> sections_;
  uint64_t headerEnd_ = 0;
};

}  // namespace host

#endif
