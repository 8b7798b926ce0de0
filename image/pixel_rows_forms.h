// The forms of each pixel-row change of pixel_rows.h: the plain form for every processor
// (pixel_rows_plain.cpp), and the vector forms for processors of level 3 (SSE2,
// pixel_rows_sse2.cpp) and level 4 (AVX2, pixel_rows_avx2.cpp), which give the same bytes. A
// vector form hands the pixels that do not fill a whole round to the form of the level below.
#ifndef VORM_IMAGE_PIXEL_ROWS_FORMS_H
#define VORM_IMAGE_PIXEL_ROWS_FORMS_H

#include <cstdint>

#include "image/colours.h"

using ExpandRowFn = void (*)(const uint8_t* from, uint32_t* pixels, uint32_t count);
using ByteRowFn = void (*)(const uint8_t* from, uint8_t* to, uint32_t count);
using PackRowFn = void (*)(const uint8_t* pixels, uint8_t* to, uint32_t count, bool swapRedBlue);

// What the vector forms of PixelsToGrey and PixelsToFirsts take from a pixel, whose bytes 2, 1, 0
// are the triple's bytes 0, 1, 2 when swapped: the grey weights of pixel bytes 0 and 2 as the
// low and high 16-bit halves of a 32-bit lane, and the shift that brings the triple's byte 0
// down from a pixel's lane.
constexpr uint32_t OuterGreyWeights(bool swapRedBlue) {
  return swapRedBlue ? kGreyWeightRed << 16 | kGreyWeightBlue
                     : kGreyWeightBlue << 16 | kGreyWeightRed;
}

constexpr int FirstOfTripleShift(bool swapRedBlue) {
  return swapRedBlue ? 16 : 0;
}

// One form of every change.
struct PixelRowForms {
  ExpandRowFn rgbToPixels;
  ExpandRowFn greyToPixels;
  ByteRowFn swapTriples;
  ByteRowFn firstOfTriples;
  ByteRowFn wideSamplesToBytes;
  PackRowFn pixelsToTriples;
  PackRowFn pixelsToGreyTriples;
  PackRowFn pixelsToGrey;
  PackRowFn pixelsToFirsts;
};

// The forms a processor of the given level runs (platform/processor.h): the plain ones below
// level 3, the SSE2 ones at level 3, the AVX2 ones from level 4.
const PixelRowForms& PixelRowFormsAt(int32_t level);

void RgbToPixelsPlain(const uint8_t* rgb, uint32_t* pixels, uint32_t count);
void RgbToPixelsSse2(const uint8_t* rgb, uint32_t* pixels, uint32_t count);
void RgbToPixelsAvx2(const uint8_t* rgb, uint32_t* pixels, uint32_t count);

void GreyToPixelsPlain(const uint8_t* grey, uint32_t* pixels, uint32_t count);
void GreyToPixelsSse2(const uint8_t* grey, uint32_t* pixels, uint32_t count);
void GreyToPixelsAvx2(const uint8_t* grey, uint32_t* pixels, uint32_t count);

void SwapTriplesPlain(const uint8_t* triples, uint8_t* swapped, uint32_t count);
void SwapTriplesSse2(const uint8_t* triples, uint8_t* swapped, uint32_t count);
void SwapTriplesAvx2(const uint8_t* triples, uint8_t* swapped, uint32_t count);

void FirstOfTriplesPlain(const uint8_t* triples, uint8_t* firsts, uint32_t count);
void FirstOfTriplesSse2(const uint8_t* triples, uint8_t* firsts, uint32_t count);
void FirstOfTriplesAvx2(const uint8_t* triples, uint8_t* firsts, uint32_t count);

void WideSamplesToBytesPlain(const uint8_t* wide, uint8_t* bytes, uint32_t count);
void WideSamplesToBytesSse2(const uint8_t* wide, uint8_t* bytes, uint32_t count);
void WideSamplesToBytesAvx2(const uint8_t* wide, uint8_t* bytes, uint32_t count);

void PixelsToTriplesPlain(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                          bool swapRedBlue);
void PixelsToTriplesSse2(const uint8_t* pixels, uint8_t* triples, uint32_t count, bool swapRedBlue);
void PixelsToTriplesAvx2(const uint8_t* pixels, uint8_t* triples, uint32_t count, bool swapRedBlue);

void PixelsToGreyTriplesPlain(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                              bool swapRedBlue);
void PixelsToGreyTriplesSse2(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                             bool swapRedBlue);
void PixelsToGreyTriplesAvx2(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                             bool swapRedBlue);

void PixelsToGreyPlain(const uint8_t* pixels, uint8_t* grey, uint32_t count, bool swapRedBlue);
void PixelsToGreySse2(const uint8_t* pixels, uint8_t* grey, uint32_t count, bool swapRedBlue);
void PixelsToGreyAvx2(const uint8_t* pixels, uint8_t* grey, uint32_t count, bool swapRedBlue);

void PixelsToFirstsPlain(const uint8_t* pixels, uint8_t* firsts, uint32_t count, bool swapRedBlue);
void PixelsToFirstsSse2(const uint8_t* pixels, uint8_t* firsts, uint32_t count, bool swapRedBlue);
void PixelsToFirstsAvx2(const uint8_t* pixels, uint8_t* firsts, uint32_t count, bool swapRedBlue);

#endif
