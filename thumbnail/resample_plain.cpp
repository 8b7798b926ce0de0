#include <algorithm>

#include "thumbnail/float_rounding.h"
#include "thumbnail/resample_row.h"

void ResamplePlain(const uint32_t* source, int32_t sourceWidth, uint32_t* destination,
                   int32_t destinationWidth) {
  const int32_t last = sourceWidth - 1;
  const float ratio =
      Rounded(static_cast<float>(static_cast<double>(sourceWidth) / destinationWidth));
  const int64_t span = std::max(static_cast<int64_t>(ratio + 0.5), int64_t{1});
  float x = 0;
  for (int32_t k = 0; k < destinationWidth; ++k) {
    // Single-precision drift can carry x past the last pixel (8373 into 8278 pixels does):
    // the position then stays on the last pixel.
    const int32_t p = static_cast<double>(x) >= last ? last : static_cast<int32_t>(x);
    // Both exact: p <= x < p + 1, and x is 0 or at least 1, so f is a multiple of 2^-23.
    const float f = x - static_cast<float>(p);
    const float g = 1.0f - f;
    // The span ends on the last pixel, whose right-hand neighbour does not exist.
    const int64_t n = std::min(span, int64_t{last} - p);
    if (n == 0) {
      destination[k] = source[p];
    } else {
      // 64-bit sums: a long row narrowed to a few pixels adds millions of samples.
      uint64_t sums[4] = {};
      for (int64_t i = 0; i < n; ++i) {
        const uint32_t left = source[p + i];
        const uint32_t right = source[p + i + 1];
        for (int c = 0; c < 4; ++c) {
          const double a = (right >> (8 * c)) & 0xFF;
          const double b = (left >> (8 * c)) & 0xFF;
          sums[c] += static_cast<uint32_t>(a * f + b * g);
        }
      }
      uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c)
        pixel |= static_cast<uint32_t>(sums[c] / static_cast<uint64_t>(n)) << (8 * c);
      destination[k] = pixel;
    }
    x = Rounded(x + ratio);
  }
}
