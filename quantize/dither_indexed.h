// DitherIndexed: maps a 4- or 8-bit indexed image to the nearest of a few palette entries,
// spreading the difference over the neighbours (Floyd-Steinberg weights 7, 3, 5 and 1
// sixteenths, each share truncated toward zero), every row left to right. The first and last
// pixel of a row keep their error.
#ifndef VORM_QUANTIZE_DITHER_INDEXED_H
#define VORM_QUANTIZE_DITHER_INDEXED_H

#include <cstdint>

// Where the indices go and what they choose from.
struct DitherTarget {
  uint8_t* buffer = nullptr;              // height rows of one index byte per pixel
  const uint8_t (*entries)[4] = nullptr;  // blue, green, red, alpha; alpha is not used
  uint32_t entryCount = 0;
  bool padRows = false;  // target rows padded to a multiple of 4 bytes
};

// source: height rows of width indices of depth 4 or 8 bits into palette (256 entries), rows
// padded to 4 bytes when alignRows is set. False when the working storage cannot be had.
bool DitherIndexed(const DitherTarget& target, const uint8_t* source, uint32_t width,
                   uint32_t height, const uint8_t (*palette)[4], uint32_t depth, bool alignRows);

#endif
