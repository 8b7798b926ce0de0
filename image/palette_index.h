// Indexed pixels: 1-, 4- and 8-bit palette indices packed from the most significant bit of each
// byte (the first of two 4-bit pixels in the high nibble).
#ifndef VORM_IMAGE_PALETTE_INDEX_H
#define VORM_IMAGE_PALETTE_INDEX_H

#include <cstdint>

template <uint32_t Bits>
inline uint8_t PaletteIndexAt(const uint8_t* row, uint32_t x) {
  static_assert(Bits == 1 || Bits == 4 || Bits == 8, "indexed depths");
  if constexpr (Bits == 8) {
    return row[x];
  } else if constexpr (Bits == 4) {
    uint8_t pair = row[x >> 1];
    return (x & 1) != 0 ? pair & 0x0F : pair >> 4;
  } else {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
}

#endif
