/*
 * Gives streams their default answers and turns the typed reads and writes into ReadValue and
 * WriteValue calls of a given width, for which LayOut and Assemble settle the byte order.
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

uint16_t VStream::ReadU16() {
  return static_cast<uint16_t>(ReadValue(2));
}
uint32_t VStream::ReadU32() {
  return static_cast<uint32_t>(ReadValue(4));
}
uint64_t VStream::ReadU64() {
  return ReadValue(8);
}

uint32_t VStream::WriteU16(uint16_t value) {
  return WriteValue(value, 2);
}
uint32_t VStream::WriteU32(uint32_t value) {
  return WriteValue(value, 4);
}
uint32_t VStream::WriteU64(uint64_t value) {
  return WriteValue(value, 8);
}

// 0x1234 at width 2 becomes 34 12, or 12 34 when bigEndian is set.
void VStream::LayOut(uint64_t value, int width, uint8_t* bytes) const {
  for (int i = 0; i < width; ++i) {
    int shift = 8 * (bigEndian ? width - 1 - i : i);
    bytes[i] = static_cast<uint8_t>(value >> shift);
  }
}

uint64_t VStream::Assemble(const uint8_t* bytes, int width) const {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    int shift = 8 * (bigEndian ? width - 1 - i : i);
    // Widened before the shift, which reaches 56 bits for an 8-byte value.
    value |= uint64_t{bytes[i]} << shift;
  }
  return value;
}
