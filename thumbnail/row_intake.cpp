/*
 * Finds the converter for a depth code in a constant table; the converters share one signature,
 * with the palette ignored by direct-colour rows, so a caller can run whichever it gets through
 * the same pointer.
 */
#include "thumbnail/row_intake.h"

#include <cstring>

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

void ConvertBits(const uint8_t* row, int32_t width, const uint32_t* palette, uint32_t* pixels) {
  // Pixel 10 is in byte 10 >> 3 = 1 and is shifted down by 7 - 2 = 5, which leaves its bit lowest
  // for the mask.
  for (int32_t x = 0; x < width; ++x)
    pixels[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
}

void ConvertIndices(const uint8_t* row, int32_t width, const uint32_t* palette, uint32_t* pixels) {
  for (int32_t x = 0; x < width; ++x)
    pixels[x] = palette[row[x]];
}

// Blue, green, red from the first three of every bytesPerPixel bytes, alpha 255.
template <int bytesPerPixel>
void ConvertOpaque(const uint8_t* row, int32_t width, const uint32_t*, uint32_t* pixels) {
  for (int32_t x = 0; x < width; ++x, row += bytesPerPixel)
    pixels[x] = kOpaque | uint32_t{row[2]} << 16 | uint32_t{row[1]} << 8 | row[0];
}

void ConvertBgra(const uint8_t* row, int32_t width, const uint32_t*, uint32_t* pixels) {
  // Copying bytes keeps the source alpha and needs no alignment of row.
  std::memcpy(pixels, row, static_cast<size_t>(width) * sizeof(uint32_t));
}

constexpr RowIntake kIntakes[] = {
    {1, true, ConvertBits},        {8, true, ConvertIndices}, {24, false, ConvertOpaque<3>},
    {32, false, ConvertOpaque<4>}, {320, false, ConvertBgra},
};

}  // namespace

const RowIntake* RowIntakeFor(int32_t depthCode) {
  for (const RowIntake& intake : kIntakes) {
    if (intake.depthCode == depthCode) return &intake;
  }
  return nullptr;
}
