// The path of a colour down the tree as one number: the child positions it takes at levels 1
// to 8, three bits a level, found by table for the three bytes at once.
#ifndef VORM_QUANTIZE_COLOR_PATHS_H
#define VORM_QUANTIZE_COLOR_PATHS_H

#include <cstdint>

// The child positions that a byte's path takes at levels 1 to 8, one bit a level, level 1 the
// highest: whether the byte lies above the centre of each node on the way.
constexpr uint32_t PathBits(uint32_t byte) {
  int centre = 128;
  uint32_t bits = 0;
  for (int level = 1; level <= 8; ++level) {
    const bool above = static_cast<int>(byte) > centre;
    bits = bits << 1 | (above ? 1 : 0);
    const int half = level <= 7 ? 1 << (7 - level) : 0;
    centre += above ? half : -half;
  }
  return bits;
}

// The path bits of byte c of a pixel, each level's bit moved to bit c of a group of three: the
// three bytes' bits ORed together are the child positions of the pixel's whole path, level 1 in
// the highest group.
struct PathKeys {
  uint32_t bits[3][256];
};

constexpr PathKeys MakePathKeys() {
  PathKeys keys = {};
  for (uint32_t c = 0; c < 3; ++c) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      const uint32_t path = PathBits(byte);
      for (uint32_t level = 1; level <= 8; ++level)
        keys.bits[c][byte] |= (path >> (8 - level) & 1) << (3 * (8 - level) + c);
    }
  }
  return keys;
}

inline constexpr PathKeys kPathKeys = MakePathKeys();

// The child positions of a pixel's path down to level 8, level 1 in the highest three bits.
inline uint32_t PathOf(const uint8_t* pixel) {
  return kPathKeys.bits[0][pixel[0]] | kPathKeys.bits[1][pixel[1]] | kPathKeys.bits[2][pixel[2]];
}

#endif
