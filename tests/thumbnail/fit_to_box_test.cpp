/*
 * Checks FitToBox against a table of box and source sizes, from ordinary shapes to halfway
 * roundings and empty or negative input.
 */
#include <gtest/gtest.h>

#include "thumbnail/fit_to_box.h"

namespace {

TEST(FitToBox, KeepsTheAspectRatioAndNeverGoesBelowOne) {
  struct Case {
    const char* what;
    int32_t boxWidth, boxHeight, srcWidth, srcHeight;
    int32_t width, height;
  };
  // The tighter side sets the scale: 400 x 300 in 160 x 60 is held by 60 / 300, so the width is
  // 80. For 1000 x 1 in 100 x 100 the height comes to 0.1 and is raised to 1.
  const Case cases[] = {
      {"landscape", 100, 100, 400, 300, 100, 75},
      {"portrait", 100, 100, 300, 400, 75, 100},
      {"thin landscape", 100, 100, 1000, 10, 100, 1},
      {"one row", 100, 100, 1000, 1, 100, 1},
      {"one column", 100, 100, 1, 1000, 1, 100},
      {"landscape held by the height", 160, 60, 400, 300, 80, 60},
      {"portrait held by the width", 60, 160, 300, 400, 60, 80},
      {"small source enlarged", 100, 100, 50, 40, 100, 80},
      {"exact fit", 160, 120, 8000, 6000, 160, 120},
      // Halfway sizes fall to the side the double-precision product lies on, on every target.
      {"1.5 from below", 2, 2, 147, 196, 1, 2},
      {"1.5 from above", 2, 2, 375, 500, 2, 2},
      {"1.5 from below, landscape", 2, 2, 196, 147, 2, 1},
      {"empty box", 0, 0, 400, 300, 1, 1},
      {"negative box", -100, -50, 400, 300, 1, 1},
      {"largest box", INT32_MAX, INT32_MAX, 1, 2, 1073741824, INT32_MAX},
      {"empty source", 100, 100, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    // FitToBox reads the box from these two and overwrites them with the result, so each case
    // needs its own copies.
    int32_t width = c.boxWidth, height = c.boxHeight;
    FitToBox(width, height, c.srcWidth, c.srcHeight);
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(height, c.height) << c.what;
  }
}

}  // namespace
