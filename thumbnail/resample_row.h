// Horizontal narrowing of one row of 32-bit pixels. The four bytes of a pixel are four
// independent 8-bit channels, alpha filtered like the colours. Every function reads exactly
// sourceWidth pixels and writes destinationWidth pixels, 1 <= destinationWidth <= sourceWidth.
#ifndef VORM_THUMBNAIL_RESAMPLE_ROW_H
#define VORM_THUMBNAIL_RESAMPLE_ROW_H

#include <cstdint>

// The row narrowed by the path for this processor: equal widths copy the row, processors with
// MMX (level 1 and up) take the packed path, the others the plain path.
void ResampleRow(const uint32_t* source, int32_t sourceWidth, uint32_t* destination,
                 int32_t destinationWidth);

// The same choice made for the given processor level.
void ResampleRowAtLevel(int32_t level, const uint32_t* source, int32_t sourceWidth,
                        uint32_t* destination, int32_t destinationWidth);

// The plain path: each output pixel is the mean of n samples at unit spacing from its
// single-precision position x (n = ratio + 0.5, clipped to the row), each sample a linear
// interpolation between two neighbours with the fraction of x, truncated.
void ResamplePlain(const uint32_t* source, int32_t sourceWidth, uint32_t* destination,
                   int32_t destinationWidth);

// The packed path: positions in fixed point with a 15-bit fraction, samples interpolated with
// 8-bit weights, each output pixel the halved sum of the samples at the first and the last
// position of its span. ResamplePackedModel is its arithmetic written out one channel at a
// time; ResamplePackedSse2 gives the same pixels and needs a processor of level 3.
void ResamplePackedModel(const uint32_t* source, int32_t sourceWidth, uint32_t* destination,
                         int32_t destinationWidth);
void ResamplePackedSse2(const uint32_t* source, int32_t sourceWidth, uint32_t* destination,
                        int32_t destinationWidth);

#endif
