#include "image/pixel_rows.h"

#include <cstring>

#include "platform/processor_level.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// The eight pixels of every byte of a bitmap row.
struct BitPixels {
  uint32_t pixels[256][8];
};

constexpr BitPixels MakeBitPixels() {
  BitPixels table = {};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    for (uint32_t bit = 0; bit < 8; ++bit)
      table.pixels[byte][bit] = (byte >> (7 - bit) & 1) != 0 ? kBlack : kWhite;
  }
  return table;
}

constexpr BitPixels kBitPixels = MakeBitPixels();

// The triple of one pixel in the order PixelsToTriples writes it.
inline void Triple(const uint8_t* pixel, bool swapRedBlue, uint8_t* triple) {
  triple[0] = pixel[swapRedBlue ? 2 : 0];
  triple[1] = pixel[1];
  triple[2] = pixel[swapRedBlue ? 0 : 2];
}

}  // namespace

// Each pixel's bytes are read before it is written: in place, a pixel's four bytes reach no
// further than its own three.
void RgbToPixelsPlain(const uint8_t* rgb, uint32_t* pixels, uint32_t count) {
  for (uint32_t x = 0; x < count; ++x, rgb += 3) {
    const uint32_t pixel = kOpaque | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
    pixels[x] = pixel;
  }
}

void GreyToPixelsPlain(const uint8_t* grey, uint32_t* pixels, uint32_t count) {
  for (uint32_t x = 0; x < count; ++x) {
    const uint32_t pixel = kOpaque | grey[x] * 0x010101u;
    pixels[x] = pixel;
  }
}

void PixelsToTriplesPlain(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                          bool swapRedBlue) {
  for (uint32_t x = 0; x < count; ++x, pixels += 4, triples += 3)
    Triple(pixels, swapRedBlue, triples);
}

void PixelsToGreyTriplesPlain(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                              bool swapRedBlue) {
  for (uint32_t x = 0; x < count; ++x, pixels += 4, triples += 3) {
    uint8_t t[3];
    Triple(pixels, swapRedBlue, t);
    triples[0] = triples[1] = triples[2] =
        static_cast<uint8_t>((77 * t[0] + 150 * t[1] + 29 * t[2]) >> 8);
  }
}

void SwapTriplesPlain(const uint8_t* triples, uint8_t* swapped, uint32_t count) {
  for (uint32_t x = 0; x < count; ++x, triples += 3, swapped += 3) {
    swapped[0] = triples[2];
    swapped[1] = triples[1];
    swapped[2] = triples[0];
  }
}

void FirstOfTriplesPlain(const uint8_t* triples, uint8_t* firsts, uint32_t count) {
  for (uint32_t x = 0; x < count; ++x)
    firsts[x] = triples[3 * x];
}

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
