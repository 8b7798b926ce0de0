// Reading a file (or bytes standing for one) at given offsets, as the readers of module files do.
#ifndef VORM_HOST_READ_AT_H
#define VORM_HOST_READ_AT_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace host {

// Reads `bytes` bytes at `offset` of the file into `into`; false when the file holds fewer.
using ReadAt = std::function<bool(uint64_t offset, void* into, size_t bytes)>;

// Unsigned integers of either byte order, at offsets of a byte block.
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

}  // namespace host

#endif
