// The two forms of each pixel-row change of pixel_rows.h: the plain form for every processor
// (pixel_rows_plain.cpp), and the vector form for processors of level 3 (SSE2,
// pixel_rows_sse2.cpp), which gives the same bytes and hands the pixels that do not fill a
// whole vector to the plain form.
#ifndef VORM_IMAGE_PIXEL_ROWS_FORMS_H
#define VORM_IMAGE_PIXEL_ROWS_FORMS_H

#include <cstdint>

void RgbToPixelsPlain(const uint8_t* rgb, uint32_t* pixels, uint32_t count);
void RgbToPixelsSse2(const uint8_t* rgb, uint32_t* pixels, uint32_t count);

void GreyToPixelsPlain(const uint8_t* grey, uint32_t* pixels, uint32_t count);
void GreyToPixelsSse2(const uint8_t* grey, uint32_t* pixels, uint32_t count);

void SwapTriplesPlain(const uint8_t* triples, uint8_t* swapped, uint32_t count);
void SwapTriplesSse2(const uint8_t* triples, uint8_t* swapped, uint32_t count);

void FirstOfTriplesPlain(const uint8_t* triples, uint8_t* firsts, uint32_t count);
void FirstOfTriplesSse2(const uint8_t* triples, uint8_t* firsts, uint32_t count);

void PixelsToTriplesPlain(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                          bool swapRedBlue);
void PixelsToTriplesSse2(const uint8_t* pixels, uint8_t* triples, uint32_t count, bool swapRedBlue);

void PixelsToGreyTriplesPlain(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                              bool swapRedBlue);
void PixelsToGreyTriplesSse2(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                             bool swapRedBlue);

#endif
