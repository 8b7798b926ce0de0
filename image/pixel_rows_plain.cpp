/*
 * Scalar loops that change a row one pixel or sample at a time, front to back, keeping no state
 * between calls; a count of 0 writes nothing. Triple and GreyOfPixel settle the channel order for
 * the loops that write triples or grey values. The SSE2 forms finish their rows here with pointers
 * already advanced, so both must give the same bytes.
 */
#include "image/pixel_rows_forms.h"

#include "image/colours.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

// The triple of one pixel in the order PixelsToTriples writes it.
inline void Triple(const uint8_t* pixel, bool swapRedBlue, uint8_t* triple) {
  // The triple must not share memory with the pixel when swapping, since this write would replace
  // byte 0 before the third line reads it.
  triple[0] = pixel[swapRedBlue ? 2 : 0];
  triple[1] = pixel[1];
  triple[2] = pixel[swapRedBlue ? 0 : 2];
}

// The grey value of that triple, its byte 0 taken as red.
inline uint8_t GreyOfPixel(const uint8_t* pixel, bool swapRedBlue) {
  uint8_t t[3];
  Triple(pixel, swapRedBlue, t);
  return Grey(t[0], t[1], t[2]);
}

}  // namespace

// Each pixel's bytes are read before it is written: in place, a pixel's four bytes reach no
// further than its own three.
void RgbToPixelsPlain(const uint8_t* rgb, uint32_t* pixels, uint32_t count) {
  for (uint32_t x = 0; x < count; ++x, rgb += 3) {
    // Bytes 0x10, 0x20, 0x30 give 0xFF102030.
    const uint32_t pixel = kOpaque | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
    pixels[x] = pixel;
  }
}

void GreyToPixelsPlain(const uint8_t* grey, uint32_t* pixels, uint32_t count) {
  for (uint32_t x = 0; x < count; ++x) {
    // The grey byte is at most 255, so the product repeats it without carries: 0x7F gives
    // 0xFF7F7F7F.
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
  for (uint32_t x = 0; x < count; ++x, pixels += 4, triples += 3)
    triples[0] = triples[1] = triples[2] = GreyOfPixel(pixels, swapRedBlue);
}

void PixelsToGreyPlain(const uint8_t* pixels, uint8_t* grey, uint32_t count, bool swapRedBlue) {
  for (uint32_t x = 0; x < count; ++x, pixels += 4)
    grey[x] = GreyOfPixel(pixels, swapRedBlue);
}

void PixelsToFirstsPlain(const uint8_t* pixels, uint8_t* firsts, uint32_t count, bool swapRedBlue) {
  for (uint32_t x = 0; x < count; ++x, pixels += 4)
    firsts[x] = pixels[swapRedBlue ? 2 : 0];
}

void SwapTriplesPlain(const uint8_t* triples, uint8_t* swapped, uint32_t count) {
  // The two rows must be separate: in place, byte 0 would be lost before it is copied to byte 2.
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

void WideSamplesToBytesPlain(const uint8_t* wide, uint8_t* bytes, uint32_t count) {
  // Big-endian samples scaled with rounding: 0x00FF gives (255 + 128) / 257 = 1, where the high
  // byte alone gives 0. The largest, 65535, gives 255.
  for (uint32_t x = 0; x < count; ++x, wide += 2)
    bytes[x] = static_cast<uint8_t>(((uint32_t{wide[0]} << 8 | wide[1]) + 128) / 257);
}
