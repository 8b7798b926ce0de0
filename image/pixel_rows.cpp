#include "image/pixel_rows.h"

#include <cstring>

#include "image/colours.h"
#include "image/pixel_rows_forms.h"
#include "platform/processor_level.h"

namespace {

// The eight pixels of every byte of a bitmap row.
struct BitPixels {
  uint32_t pixels[256][8];
};

constexpr BitPixels MakeBitPixels() {
  BitPixels table = {};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    for (uint32_t bit = 0; bit < 8; ++bit)
      table.pixels[byte][bit] = kBitmapPixels[byte >> (7 - bit) & 1];
  }
  return table;
}

constexpr BitPixels kBitPixels = MakeBitPixels();

}  // namespace

void BitsToPixels(const uint8_t* bits, uint32_t* pixels, uint32_t count) {
  const uint32_t whole = count / 8;
  for (uint32_t i = 0; i < whole; ++i, pixels += 8)
    std::memcpy(pixels, kBitPixels.pixels[bits[i]], sizeof kBitPixels.pixels[0]);
  for (uint32_t x = 0; x < count % 8; ++x)
    pixels[x] = kBitPixels.pixels[bits[whole]][x];
}

void RgbToPixels(const uint8_t* rgb, uint32_t* pixels, uint32_t count) {
  ProcessorRunsSse2() ? RgbToPixelsSse2(rgb, pixels, count) : RgbToPixelsPlain(rgb, pixels, count);
}

void GreyToPixels(const uint8_t* grey, uint32_t* pixels, uint32_t count) {
  ProcessorRunsSse2() ? GreyToPixelsSse2(grey, pixels, count)
                      : GreyToPixelsPlain(grey, pixels, count);
}

void PixelsToTriples(const uint8_t* pixels, uint8_t* triples, uint32_t count, bool swapRedBlue) {
  ProcessorRunsSse2() ? PixelsToTriplesSse2(pixels, triples, count, swapRedBlue)
                      : PixelsToTriplesPlain(pixels, triples, count, swapRedBlue);
}

void PixelsToGreyTriples(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                         bool swapRedBlue) {
  ProcessorRunsSse2() ? PixelsToGreyTriplesSse2(pixels, triples, count, swapRedBlue)
                      : PixelsToGreyTriplesPlain(pixels, triples, count, swapRedBlue);
}

void FirstOfTriples(const uint8_t* triples, uint8_t* firsts, uint32_t count) {
  ProcessorRunsSse2() ? FirstOfTriplesSse2(triples, firsts, count)
                      : FirstOfTriplesPlain(triples, firsts, count);
}

void SwapTriples(const uint8_t* triples, uint8_t* swapped, uint32_t count) {
  ProcessorRunsSse2() ? SwapTriplesSse2(triples, swapped, count)
                      : SwapTriplesPlain(triples, swapped, count);
}
