// The pacing rule of progress reports: how far a long operation goes between two reports, so
// that small images report nothing and large ones about s times, s the divisor. Loads,
// thumbnails and saves report every PacingStep rows; colour reduction uses the divisor on its
// own counts.
#ifndef VORM_CALLBACKS_PACING_H
#define VORM_CALLBACKS_PACING_H

#include <cmath>
#include <cstdint>

// The pacing divisor s, roughly the number of reports: 0 below an area of 90000 pixels or
// when the rule gives less than 2. The area is taken in 32-bit unsigned arithmetic, here and
// below.
inline uint32_t PacingDivisor(uint32_t width, uint32_t height) {
  const uint32_t area = width * height;
  if (area < 90000) return 0;
  const double s = std::sqrt(static_cast<double>(area - 90000)) * 0.009;
  return s < 2 ? 0 : static_cast<uint32_t>(s);
}

// Pixels between reports for the divisor s: area div s, 0 for none.
inline uint32_t PacingPixels(uint32_t divisor, uint32_t width, uint32_t height) {
  return divisor == 0 ? 0 : width * height / divisor;
}

// Rows between reports for the divisor s: area div s div width, 0 for none.
inline uint32_t PacingRows(uint32_t divisor, uint32_t width, uint32_t height) {
  return width == 0 ? 0 : PacingPixels(divisor, width, height) / width;
}

// Rows between reports for an image, 0 for none.
inline uint32_t PacingStep(uint32_t width, uint32_t height) {
  return PacingRows(PacingDivisor(width, height), width, height);
}

#endif
