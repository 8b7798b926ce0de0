#include "thumbnail/fit_to_box.h"

#include "thumbnail/float_rounding.h"

namespace {

// The source scaled so that one side (along) fills the box; when the other side (across) then
// exceeds the box, both are scaled down again until it fits. Double precision throughout.
void FillAlong(double& along, double& across, double srcAlong, double srcAcross, double boxAlong,
               double boxAcross) {
  const double s = Rounded(boxAlong / srcAlong);
  along = Rounded(srcAlong * s);
  across = Rounded(srcAcross * s);
  if (across > boxAcross) {
    const double t = Rounded(boxAcross / across);
    along = Rounded(along * t);
    across = Rounded(across * t);
  }
}

// size + 0.5 truncated, at least 1 and at most the largest signed 32-bit size. A not-a-number
// (0 / 0 from an empty source) fails the first comparison.
int32_t FittedSize(double size) {
  const double rounded = Rounded(size + 0.5);
  if (!(rounded >= 1)) return 1;
  if (rounded >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(rounded);
}

}  // namespace

void FitToBox(int32_t& width, int32_t& height, int32_t srcWidth, int32_t srcHeight) {
  double fw, fh;
  if (srcWidth > srcHeight) {
    FillAlong(fw, fh, srcWidth, srcHeight, width, height);  // landscape
  } else {
    FillAlong(fh, fw, srcHeight, srcWidth, height, width);  // portrait or square
  }
  width = FittedSize(fw);
  height = FittedSize(fh);
}
