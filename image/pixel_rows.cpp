/*
 * Sends each row conversion to the plain, SSE2 or AVX2 function listed in a constant table, which
 * PixelRowFormsAt picks by processor level. The exported wrappers look the table up on every call
 * and pass their arguments on unchanged, so the overlaps that callers are allowed must be handled
 * by the forms themselves. BitsToPixels stands apart: it copies from a table built at compile time
 * and ignores the level.
 */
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
    // The top bit is the leftmost pixel: byte 0xA0 gives black, white, black and then five white
    // pixels.
    for (uint32_t bit = 0; bit < 8; ++bit)
      table.pixels[byte][bit] = kBitmapPixels[byte >> (7 - bit) & 1];
  }
  return table;
}

constexpr BitPixels kBitPixels = MakeBitPixels();

// The entries go by position, in the field order of PixelRowForms. Several share a signature, so
// two exchanged names would still compile and convert rows wrongly.
constexpr PixelRowForms kPlainForms = {
    RgbToPixelsPlain,         GreyToPixelsPlain,       SwapTriplesPlain,
    FirstOfTriplesPlain,      WideSamplesToBytesPlain, PixelsToTriplesPlain,
    PixelsToGreyTriplesPlain, PixelsToGreyPlain,       PixelsToFirstsPlain,
};

constexpr PixelRowForms kSse2Forms = {
    RgbToPixelsSse2,         GreyToPixelsSse2,       SwapTriplesSse2,
    FirstOfTriplesSse2,      WideSamplesToBytesSse2, PixelsToTriplesSse2,
    PixelsToGreyTriplesSse2, PixelsToGreySse2,       PixelsToFirstsSse2,
};

constexpr PixelRowForms kAvx2Forms = {
    RgbToPixelsAvx2,         GreyToPixelsAvx2,       SwapTriplesAvx2,
    FirstOfTriplesAvx2,      WideSamplesToBytesAvx2, PixelsToTriplesAvx2,
    PixelsToGreyTriplesAvx2, PixelsToGreyAvx2,       PixelsToFirstsAvx2,
};

const PixelRowForms& Forms() {
  return PixelRowFormsAt(processorLevel);
}

}  // namespace

const PixelRowForms& PixelRowFormsAt(int32_t level) {
  if (level >= 4) return kAvx2Forms;
  return level == 3 ? kSse2Forms : kPlainForms;
}

void BitsToPixels(const uint8_t* bits, uint32_t* pixels, uint32_t count) {
  const uint32_t whole = count / 8;
  for (uint32_t i = 0; i < whole; ++i, pixels += 8)
    std::memcpy(pixels, kBitPixels.pixels[bits[i]], sizeof kBitPixels.pixels[0]);
  // pixels has moved past the whole bytes, but bits has not: for 19 pixels whole is 2, and the
  // last 3 come from bits[2]. When count is a multiple of 8 the loop does not run, so no byte past
  // the row is read.
  for (uint32_t x = 0; x < count % 8; ++x)
    pixels[x] = kBitPixels.pixels[bits[whole]][x];
}

void RgbToPixels(const uint8_t* rgb, uint32_t* pixels, uint32_t count) {
  Forms().rgbToPixels(rgb, pixels, count);
}

void GreyToPixels(const uint8_t* grey, uint32_t* pixels, uint32_t count) {
  Forms().greyToPixels(grey, pixels, count);
}

void WideSamplesToBytes(const uint8_t* wide, uint8_t* bytes, uint32_t count) {
  Forms().wideSamplesToBytes(wide, bytes, count);
}

void PixelsToTriples(const uint8_t* pixels, uint8_t* triples, uint32_t count, bool swapRedBlue) {
  Forms().pixelsToTriples(pixels, triples, count, swapRedBlue);
}

void PixelsToGreyTriples(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                         bool swapRedBlue) {
  Forms().pixelsToGreyTriples(pixels, triples, count, swapRedBlue);
}

// The flag changes the weights, not just an order: pure blue, 0xFF0000FF, gives 76 without it, as
// byte 0 is weighted as red, and 28 with it.
void PixelsToGrey(const uint8_t* pixels, uint8_t* grey, uint32_t count, bool swapRedBlue) {
  Forms().pixelsToGrey(pixels, grey, count, swapRedBlue);
}

void PixelsToFirsts(const uint8_t* pixels, uint8_t* firsts, uint32_t count, bool swapRedBlue) {
  Forms().pixelsToFirsts(pixels, firsts, count, swapRedBlue);
}

void FirstOfTriples(const uint8_t* triples, uint8_t* firsts, uint32_t count) {
  Forms().firstOfTriples(triples, firsts, count);
}

void SwapTriples(const uint8_t* triples, uint8_t* swapped, uint32_t count) {
  Forms().swapTriples(triples, swapped, count);
}
