// The plain forms of the pixel-row changes of pixel_rows.h, for every processor.
#ifndef VORM_IMAGE_PIXEL_ROWS_PLAIN_H
#define VORM_IMAGE_PIXEL_ROWS_PLAIN_H

#include <cstdint>

// The forms share one shape: a source row, a target row and a count of pixels or samples, with
// swapRedBlue added where four-byte pixels are read. The caller provides target room for the whole
// count.
void RgbToPixelsPlain(const uint8_t* rgb, uint32_t* pixels, uint32_t count);
void GreyToPixelsPlain(const uint8_t* grey, uint32_t* pixels, uint32_t count);
void SwapTriplesPlain(const uint8_t* triples, uint8_t* swapped, uint32_t count);
void FirstOfTriplesPlain(const uint8_t* triples, uint8_t* firsts, uint32_t count);
void PixelsToTriplesPlain(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                          bool swapRedBlue);
void PixelsToGreyTriplesPlain(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                              bool swapRedBlue);

#endif
