// The fixed-point arithmetic of the packed resampling path, shared by its scalar model and its
// SIMD form: a position is a whole pixel index and a 15-bit fraction (units of 1/32768).
#ifndef VORM_THUMBNAIL_PACKED_POSITION_H
#define VORM_THUMBNAIL_PACKED_POSITION_H

#include <cstdint>

struct PackedPosition {
  uint32_t whole;
  uint32_t fraction;  // below 32768
};

// The step from one output pixel to the next, sourceWidth / destinationWidth: its integer part
// and its fraction times 32768, truncated. Computed on integers, which gives the same numbers
// as the double-precision quotient: that quotient is exact whenever the scaled fraction is a
// whole number, and otherwise lies too far from one for its rounding to reach it.
inline PackedPosition PackedStep(int32_t sourceWidth, int32_t destinationWidth) {
  const auto source = static_cast<uint32_t>(sourceWidth);
  const auto destination = static_cast<uint32_t>(destinationWidth);
  const uint64_t scaledRest = uint64_t{source % destination} << 15;
  return {source / destination, static_cast<uint32_t>(scaledRest / destination)};
}

// at + step, the fraction carried into the whole part when it reaches 32768.
inline PackedPosition Advance(PackedPosition at, PackedPosition step) {
  const uint32_t fraction = at.fraction + step.fraction;
  return {at.whole + step.whole + (fraction >> 15), fraction & 0x7FFF};
}

// The sample at a position, with the 8-bit weight t (the top 8 bits of the fraction): each
// channel (left * (256 - t) + right * t) >> 8. With t = 0 the right-hand neighbour is not read.
inline uint32_t PackedSample(const uint32_t* source, PackedPosition at) {
  const uint32_t t = at.fraction >> 7;
  const uint32_t left = source[at.whole];
  if (t == 0) return left;
  const uint32_t right = source[at.whole + 1];
  uint32_t sample = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t channel =
        (((left >> shift) & 0xFF) * (256 - t) + ((right >> shift) & 0xFF) * t) >> 8;
    sample |= channel << shift;
  }
  return sample;
}

// Output pixels k to destinationWidth - 1, pixel k being at position at. A pixel's span ends
// one whole pixel before the next pixel's position, which never passes the last source pixel
// (the step is rounded down); there the fraction is 0 or the right-hand neighbour exists.
inline void PackedPixels(const uint32_t* source, PackedPosition step, PackedPosition at,
                         uint32_t* destination, int32_t k, int32_t destinationWidth) {
  for (; k < destinationWidth; ++k) {
    const PackedPosition next = Advance(at, step);
    const uint32_t a = PackedSample(source, at);
    const uint32_t b = PackedSample(source, {next.whole - 1, next.fraction});
    // (a + b) >> 1 in each byte: the halves, plus 1 where both low bits are set.
    destination[k] = ((a >> 1) & 0x7F7F7F7F) + ((b >> 1) & 0x7F7F7F7F) + (a & b & 0x01010101);
    at = next;
  }
}

#endif
