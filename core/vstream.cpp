/*
 * Supplies the answers of streams that do not override the optional calls, and converts integers
 * to and from bytes in the order bigEndian selects.
 */
#include "core/vstream.h"

bool VStream::Open(const char*, const char*) {
  return true;
}

bool VStream::HasError() {
  return false;
}

uint32_t VStream::ModTime() {
  return 0;
}

void VStream::Close() {}

void VStream::Flush() {}

uint32_t VStream::WholeWriteBytes() const {
  return 0;
}

void VStream::LayOut(uint64_t value, int width, uint8_t* bytes) const {
  for (int i = 0; i < width; ++i) {
    // For width 4, byte 0 gets shift 24 when bigEndian is set and 0 otherwise.
    int shift = 8 * (bigEndian ? width - 1 - i : i);
    bytes[i] = static_cast<uint8_t>(value >> shift);
  }
}

uint64_t VStream::Assemble(const uint8_t* bytes, int width) const {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    int shift = 8 * (bigEndian ? width - 1 - i : i);
    value |= uint64_t{bytes[i]} << shift;
  }
  return value;
}
