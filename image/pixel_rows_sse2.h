// The vector forms of the pixel-row changes of pixel_rows.h, for processors of level 3 (SSE2):
// the same bytes as the plain forms, which take the pixels that do not fill a whole vector.
#ifndef VORM_IMAGE_PIXEL_ROWS_SSE2_H
#define VORM_IMAGE_PIXEL_ROWS_SSE2_H

#include <cstdint>

void RgbToPixelsSse2(const uint8_t* rgb, uint32_t* pixels, uint32_t count);
void GreyToPixelsSse2(const uint8_t* grey, uint32_t* pixels, uint32_t count);
void SwapTriplesSse2(const uint8_t* triples, uint8_t* swapped, uint32_t count);
void FirstOfTriplesSse2(const uint8_t* triples, uint8_t* firsts, uint32_t count);
void PixelsToTriplesSse2(const uint8_t* pixels, uint8_t* triples, uint32_t count, bool swapRedBlue);
void PixelsToGreyTriplesSse2(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                             bool swapRedBlue);

#endif
