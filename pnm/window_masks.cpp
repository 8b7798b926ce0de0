#include "pnm/window_masks.h"

#include <cstring>

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080;
constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;

// Bit i set where byte i of the word has bit 7 set (and no other bit is set).
uint64_t GatherHighBits(uint64_t marks) {
  return ((marks >> 7) * 0x0102040810204080) >> 56;
}

// Bit 7 of each byte set where it is a digit: its value less '0' (by the exclusive or) is below
// 10 and has bit 7 clear.
uint64_t DigitMarks(uint64_t bytes) {
  const uint64_t less = bytes ^ 0x3030303030303030;
  return ~(((less & kLowBits) + 0x7676767676767676) | less) & kHighBits;
}

// Bit 7 of each byte set where it is a blank: below 0x21 and bit 7 clear.
uint64_t BlankMarks(uint64_t bytes) {
  return ~(((bytes & kLowBits) + 0x5F5F5F5F5F5F5F5F) | bytes) & kHighBits;
}

}  // namespace

WindowMasks WindowMasksPlain(const uint8_t* window) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the lowest");
  WindowMasks masks{0, 0};
  for (uint32_t word = 0; word < kWindowBytes / 8; ++word) {
    uint64_t bytes;
    std::memcpy(&bytes, window + 8 * word, 8);
    masks.digits |= static_cast<WindowBits>(GatherHighBits(DigitMarks(bytes)) << (8 * word));
    masks.blanks |= static_cast<WindowBits>(GatherHighBits(BlankMarks(bytes)) << (8 * word));
  }
  return masks;
}
