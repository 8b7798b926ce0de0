// Quantize: reduces an image of 4, 8, 24 or 32 bits per pixel in place to an 8-bit indexed
// image of at most n colours, rows padded to 4 bytes. Indexed images become black and white
// (ReduceIndexed); true-colour images go through the colour tree, which with the image's grey
// flag and two colours classes its two clusters as black and white. Either way index 1 is then
// black and index 0 white, with the palette to match.
#ifndef VORM_QUANTIZE_QUANTIZE_H
#define VORM_QUANTIZE_QUANTIZE_H

#include <cstdint>

#include "boundary/image.h"

// The number of palette colours of the result, or -1 when the image cannot be reduced (depth,
// size, no pixels), memory runs out or the host cancels; the image is then as it was. Uses the
// image's dither, grey, skipTransparent and treeDepth settings, and reports through its
// progress callback. The new pixels are installed with InstallPixels: the old ones are
// released when the image owns them, and ownsPixels is left for the caller to set.
int32_t Quantize(Image& image, uint32_t n);

#endif
