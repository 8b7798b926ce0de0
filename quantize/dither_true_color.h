// DitherTrueColor: maps a true-colour image to the palette a ColorTree has built, spreading the
// difference between each pixel and its entry over the neighbours (Floyd-Steinberg weights 7, 3,
// 5 and 1 sixteenths, kept sixteenfold), rows in alternating directions, the even ones right to
// left. Entries are looked up in the tree below the end of the colour's descent and cached by
// the top six bits of each byte.
#ifndef VORM_QUANTIZE_DITHER_TRUE_COLOR_H
#define VORM_QUANTIZE_DITHER_TRUE_COLOR_H

#include "quantize/color_tree.h"

// Writes the tree's target. False, with nothing written, when the working storage cannot be
// had.
bool DitherTrueColor(const ColorTree& tree);

// The same in the plain form, or with sse2 in the form compiled for SSE2, which only a
// processor that has it may run; the bytes are the same.
bool DitherTrueColorWith(const ColorTree& tree, bool sse2);

#endif
