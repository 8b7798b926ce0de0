// ReduceIndexed: the reduction of a 4- or 8-bit indexed image to black and white, by error
// diffusion or by the unweighted mean of each palette colour.
#ifndef VORM_QUANTIZE_REDUCE_INDEXED_H
#define VORM_QUANTIZE_REDUCE_INDEXED_H

#include <cstdint>

// Writes one index per pixel into target (rows padded to 4 bytes): 1 black, 0 white, and sets
// the two entries of newPalette to white and black. source rows are padded to 4 bytes when
// alignRows is set. False when the dithering storage cannot be had.
bool ReduceIndexed(const uint8_t* source, uint32_t width, uint32_t height,
                   const uint8_t (*palette)[4], uint32_t depth, bool alignRows, bool dither,
                   uint8_t* target, uint8_t (*newPalette)[4]);

#endif
