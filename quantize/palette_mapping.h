// The last step of a reduction through the colour tree: the palette built from the tree, and
// every pixel given the index of its entry, with error diffusion or by the tree's descent.
#ifndef VORM_QUANTIZE_PALETTE_MAPPING_H
#define VORM_QUANTIZE_PALETTE_MAPPING_H

#include <cstdint>

#include "quantize/color_tree.h"

// Builds the palette (after a Shrink to at most n, n at most 256) and writes the indices. Two
// colours in grey give entry 0 white and entry 1 black, every pixel classed by the brightness
// of its cluster. Dithering that cannot have its working storage maps by descent.
void MapToPalette(ColorTree& tree, uint32_t n, bool dither, bool grey);

// Gives each index of the image's target rows the other of two entries: 1 for 0, 0 for any
// other. With sse2 in the form compiled for SSE2, which only a processor that has it may run.
void SwapTwoIndices(const TreeImage& image, bool sse2);

#endif
