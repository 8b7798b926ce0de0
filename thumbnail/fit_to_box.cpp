#include "thumbnail/fit_to_box.h"

#include "thumbnail/float_rounding.h"

namespace {

// size + 0.5 truncated, at least 1 and at most the largest signed 32-bit size. A not-a-number
// (0 / 0 from an empty source) fails the first comparison.
int32_t FittedSize(double size) {
  const double rounded = Double(size + 0.5);
  if (!(rounded >= 1)) return 1;
  if (rounded >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(rounded);
}

}  // namespace

void FitToBox(int32_t& width, int32_t& height, int32_t srcWidth, int32_t srcHeight) {
  const double w = srcWidth, h = srcHeight;
  double fw, fh;
  if (w > h) {
    const double s = Double(width / w);
    fw = Double(w * s);
    fh = Double(h * s);
    if (fh > height) {
      const double t = Double(height / fh);
      fw = Double(fw * t);
      fh = Double(fh * t);
    }
  } else {
    const double s = Double(height / h);
    fw = Double(w * s);
    fh = Double(h * s);
    if (fw > width) {
      const double t = Double(width / fw);
      fh = Double(fh * t);
      fw = Double(fw * t);
    }
  }
  width = FittedSize(fw);
  height = FittedSize(fh);
}
