// The whole-row layout changes that decoding and saving spend their time in. Each has a plain
// form and vector forms for processors of levels 3 (SSE2) and 4 (AVX2) that give the same bytes
// (pixel_rows_forms.h); the functions here pick the form by the processor level probed at load. A
// pixel is the 32-bit value 0xAARRGGBB, stored as the bytes blue, green, red, alpha.
#ifndef VORM_IMAGE_PIXEL_ROWS_H
#define VORM_IMAGE_PIXEL_ROWS_H

#include <cstdint>

// count pixels of three bytes red, green, blue to pixels 0xFFRRGGBB. rgb is a buffer of its
// own or the last 3 x count bytes of pixels themselves: a row read into the end of its own
// pixels expands in place.
void RgbToPixels(const uint8_t* rgb, uint32_t* pixels, uint32_t count);

// count grey bytes g to pixels 0xFFgggggg; grey is a buffer of its own or the last count bytes
// of pixels.
void GreyToPixels(const uint8_t* grey, uint32_t* pixels, uint32_t count);

// count triples with bytes 0 and 2 exchanged (blue first to red first, and back). The rows do
// not overlap.
void SwapTriples(const uint8_t* triples, uint8_t* swapped, uint32_t count);

// Byte 0 of each of count triples: the sample a P5 row keeps of a converted 24-bit row.
void FirstOfTriples(const uint8_t* triples, uint8_t* firsts, uint32_t count);

// count samples of two bytes, the most significant first, of maximum 65535, brought to 8 bits:
// (v x 255 + 32767) div 65535, which is (v + 128) div 257 for every v. The rows do not overlap.
void WideSamplesToBytes(const uint8_t* wide, uint8_t* bytes, uint32_t count);

// count bits, the most significant first, to pixels: 1 black, 0 white (image/colours.h). A
// table of eight pixels per byte serves every processor.
void BitsToPixels(const uint8_t* bits, uint32_t* pixels, uint32_t count);

// count pixels to three bytes each: bytes 0, 1, 2 of the pixel (blue first), or with
// swapRedBlue bytes 2, 1, 0 (red first); alpha is dropped. The rows do not overlap.
void PixelsToTriples(const uint8_t* pixels, uint8_t* triples, uint32_t count, bool swapRedBlue);

// The same triples made grey: each of the three bytes is the grey value (image/colours.h) of
// the triple that PixelsToTriples would give, its byte 0 taken as red.
void PixelsToGreyTriples(const uint8_t* pixels, uint8_t* triples, uint32_t count, bool swapRedBlue);

// Byte 0 alone of each of count triples that PixelsToTriples and PixelsToGreyTriples would
// give: the pixel's byte 0, or byte 2 when swapped; its grey value. The bytes may be written over
// the start of the pixels themselves (firsts or grey equal to pixels): a row shrinks in place.
void PixelsToFirsts(const uint8_t* pixels, uint8_t* firsts, uint32_t count, bool swapRedBlue);
void PixelsToGrey(const uint8_t* pixels, uint8_t* grey, uint32_t count, bool swapRedBlue);

#endif
