// The colour rules that every part shares: the grey value of a colour, and black and white, the
// two colours of a bitmap.
#ifndef VORM_IMAGE_COLOURS_H
#define VORM_IMAGE_COLOURS_H

#include <cstdint>

// The grey value of a colour: (77 x red + 150 x green + 29 x blue) div 256.
inline constexpr uint32_t kGreyWeightRed = 77;
inline constexpr uint32_t kGreyWeightGreen = 150;
inline constexpr uint32_t kGreyWeightBlue = 29;

inline constexpr uint8_t Grey(uint32_t red, uint32_t green, uint32_t blue) {
  return static_cast<uint8_t>(
      (kGreyWeightRed * red + kGreyWeightGreen * green + kGreyWeightBlue * blue) >> 8);
}

// The colours of a bitmap by the value of its bit, 0 white and 1 black, as pixels 0xAARRGGBB.
// An image reduced to black and white has the same two entries in its palette.
inline constexpr uint32_t kBitmapPixels[2] = {0xFFFFFFFF, 0xFF000000};

// The same pair as palette entries: bytes blue, green, red, alpha.
struct BitmapEntries {
  uint8_t entry[2][4];
};

constexpr BitmapEntries MakeBitmapEntries() {
  BitmapEntries entries = {};
  for (uint32_t bit = 0; bit < 2; ++bit) {
    for (uint32_t c = 0; c < 4; ++c)
      entries.entry[bit][c] = static_cast<uint8_t>(kBitmapPixels[bit] >> (8 * c));
  }
  return entries;
}

inline constexpr BitmapEntries kBitmapEntries = MakeBitmapEntries();

#endif
