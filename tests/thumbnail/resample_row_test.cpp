#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/processor.h"
#include "thumbnail/packed_position.h"
#include "thumbnail/resample_row.h"

namespace {

using Row = std::vector<uint32_t>;
using ResampleFn = void (*)(const uint32_t*, int32_t, uint32_t*, int32_t);

struct Path {
  const char* name;
  ResampleFn resample;
  bool packed;
};

bool HasSse2() {
  return platform::ProbeProcessor() >= 3;
}

// Every path that this processor can run.
std::vector<Path> Paths() {
  std::vector<Path> paths = {{"plain", ResamplePlain, false},
                             {"packed model", ResamplePackedModel, true}};
  if (HasSse2()) paths.push_back({"packed SSE2", ResamplePackedSse2, true});
  return paths;
}

// Rows are vectors of their exact size, so that a read or write past either end shows under
// the address sanitizer.
Row Narrow(ResampleFn resample, const Row& source, size_t width) {
  Row out(width);
  resample(source.data(), static_cast<int32_t>(source.size()), out.data(),
           static_cast<int32_t>(width));
  return out;
}

uint32_t Channel(uint32_t pixel, int c) {
  return (pixel >> (8 * c)) & 0xFF;
}

std::vector<uint32_t> Channel(const Row& row, int c) {
  std::vector<uint32_t> values;
  for (uint32_t pixel : row)
    values.push_back(Channel(pixel, c));
  return values;
}

uint32_t Pixel(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

Row RandomRow(std::mt19937& random, size_t width) {
  Row row(width);
  for (uint32_t& pixel : row)
    pixel = static_cast<uint32_t>(random());
  return row;
}

TEST(ResampleRow, WorkedExampleOnEveryPath) {
  // Blue 0, 10, ..., 90 narrowed to 4 pixels (ratio 2.5); green the same backwards, red and
  // alpha constant: the channels do not mix.
  Row source;
  for (uint32_t v = 0; v <= 90; v += 10)
    source.push_back(Pixel(v, 90 - v, 90, 255));
  for (const Path& path : Paths()) {
    const Row out = Narrow(path.resample, source, 4);
    using Values = std::vector<uint32_t>;
    EXPECT_EQ(Channel(out, 0), path.packed ? Values({7, 32, 57, 82}) : Values({10, 35, 60, 80}))
        << path.name;
    EXPECT_EQ(Channel(out, 1), path.packed ? Values({82, 57, 32, 7}) : Values({80, 55, 30, 10}))
        << path.name;
    EXPECT_EQ(Channel(out, 2), Values(4, 90)) << path.name;
    EXPECT_EQ(Channel(out, 3), Values(4, 255)) << path.name;
  }
}

TEST(ResampleRow, TwentyOnePixelsIntoTen) {
  // Ratio 2.1. The plain path's pixel 1 starts at 2.1 in single precision (fraction
  // 0.0999999): its samples 20.999999 and 30.999999 truncate to 20 and 30, so it is 25, not 26.
  Row source;
  for (uint32_t v = 0; v <= 200; v += 10)
    source.push_back(v * 0x01010101u);
  const std::vector<uint32_t> plain = {5, 25, 46, 67, 88, 110, 131, 152, 173, 194};
  const std::vector<uint32_t> packed = {5, 25, 46, 67, 88, 109, 130, 151, 172, 193};
  for (const Path& path : Paths()) {
    const Row out = Narrow(path.resample, source, 10);
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(Channel(out, c), path.packed ? packed : plain) << path.name << " channel " << c;
  }
}

TEST(ResampleRow, WholeRatios) {
  // Fractions are all 0: the plain path averages the r pixels of each span (r - 1 for the last
  // pixel, whose span is clipped), the packed path the first and the last of them.
  std::mt19937 random(7);
  for (int32_t ratio : {2, 3, 4, 7}) {
    for (int32_t width : {1, 5, 8}) {
      const Row source = RandomRow(random, static_cast<size_t>(ratio * width));
      for (const Path& path : Paths()) {
        const Row out = Narrow(path.resample, source, static_cast<size_t>(width));
        for (int32_t k = 0; k < width; ++k) {
          const uint32_t* span = &source[static_cast<size_t>(k * ratio)];
          const int32_t n = k == width - 1 ? ratio - 1 : ratio;
          for (int c = 0; c < 4; ++c) {
            uint32_t sum = 0;
            for (int32_t i = 0; i < n; ++i)
              sum += Channel(span[i], c);
            const uint32_t expected =
                path.packed ? (Channel(span[0], c) + Channel(span[ratio - 1], c)) / 2 : sum / n;
            ASSERT_EQ(Channel(out[k], c), expected)
                << path.name << " ratio " << ratio << " width " << width << " pixel " << k;
          }
        }
      }
    }
  }
}

TEST(ResampleRow, AlphaIsAveragedLikeTheColours) {
  Row source;
  for (uint32_t x = 0; x < 8; ++x)
    source.push_back(Pixel(100, 100, 100, x % 2 == 0 ? 0 : 255));
  for (const Path& path : Paths()) {
    const Row out = Narrow(path.resample, source, 4);
    // The plain path's last span is clipped to its first pixel, of alpha 0.
    EXPECT_EQ(Channel(out, 3), path.packed ? std::vector<uint32_t>({127, 127, 127, 127})
                                           : std::vector<uint32_t>({127, 127, 127, 0}))
        << path.name;
    EXPECT_EQ(Channel(out, 0), std::vector<uint32_t>(4, 100)) << path.name;
  }
}

TEST(ResampleRow, LevelChoosesThePath) {
  Row source;
  for (uint32_t v = 0; v <= 90; v += 10)
    source.push_back(v);
  for (int32_t level = 0; level <= 3; ++level) {
    if (level == 3 && !HasSse2()) continue;
    Row out(4);
    ResampleRowAtLevel(level, source.data(), 10, out.data(), 4);
    EXPECT_EQ(out, level == 0 ? Row({10, 35, 60, 80}) : Row({7, 32, 57, 82})) << level;
  }
}

TEST(ResampleRow, EqualWidthsCopyTheRowAtEveryLevel) {
  std::mt19937 random(3);
  const Row source = RandomRow(random, 37);
  for (int32_t level = 0; level <= 3; ++level) {
    if (level == 3 && !HasSse2()) continue;
    Row out(source.size());
    ResampleRowAtLevel(level, source.data(), 37, out.data(), 37);
    EXPECT_EQ(out, source) << level;
  }
}

TEST(ResampleRow, Sse2EqualsTheModelOnRandomRowsAndRatios) {
  if (!HasSse2()) GTEST_SKIP() << "no SSE2";
  std::mt19937 random(11);
  for (int trial = 0; trial < 3000; ++trial) {
    // Half of the trials narrow a little, half by large ratios.
    const auto sourceWidth = static_cast<size_t>(2 + random() % 3000);
    const size_t width = trial % 2 == 0 ? 1 + random() % (sourceWidth - 1)
                                        : 1 + random() % (1 + (sourceWidth - 1) / 50);
    const Row source = RandomRow(random, sourceWidth);
    ASSERT_EQ(Narrow(ResamplePackedSse2, source, width), Narrow(ResamplePackedModel, source, width))
        << sourceWidth << " into " << width;
  }
}

TEST(ResampleRow, EveryWidthUpTo64IntoEverySmallerWidth) {
  // Each path stays inside rows of the exact size; a constant row stays constant.
  std::mt19937 random(5);
  for (size_t sourceWidth = 1; sourceWidth <= 64; ++sourceWidth) {
    const Row source = RandomRow(random, sourceWidth);
    const Row flat(sourceWidth, 0x80FF4001u);
    for (size_t width = 1; width < sourceWidth; ++width) {
      for (const Path& path : Paths()) {
        ASSERT_EQ(Narrow(path.resample, flat, width), Row(width, 0x80FF4001u))
            << path.name << " " << sourceWidth << " into " << width;
      }
      if (HasSse2()) {
        ASSERT_EQ(Narrow(ResamplePackedSse2, source, width),
                  Narrow(ResamplePackedModel, source, width))
            << sourceWidth << " into " << width;
      }
    }
  }
}

TEST(ResampleRow, PlainPositionDriftStaysOnTheLastPixel) {
  // 8373 into 8278 pixels: the single-precision position of the last output pixel is
  // 8373.0078, past the row; that pixel is the last source pixel.
  Row source(8373);
  for (size_t x = 0; x < source.size(); ++x)
    source[x] = static_cast<uint32_t>(x * 2654435761u);
  const Row out = Narrow(ResamplePlain, source, 8278);
  EXPECT_EQ(out.back(), source.back());
}

TEST(ResampleRow, PackedStepSplitsTheDoublePrecisionRatio) {
  // The step is split on integers; the double-precision quotient gives the same whole part
  // and 15-bit fraction.
  const auto matches = [](int32_t sourceWidth, int32_t width) {
    const double ratio = static_cast<double>(sourceWidth) / width;
    const auto whole = static_cast<uint32_t>(ratio);
    const auto fraction = static_cast<uint32_t>((ratio - whole) * 32768);
    const PackedPosition step = PackedStep(sourceWidth, width);
    return step.whole == whole && step.fraction == fraction;
  };
  for (int32_t sourceWidth = 2; sourceWidth <= 400; ++sourceWidth) {
    for (int32_t width = 1; width < sourceWidth; ++width)
      ASSERT_TRUE(matches(sourceWidth, width)) << sourceWidth << " into " << width;
  }
  std::mt19937 random(13);
  for (int trial = 0; trial < 100000; ++trial) {
    const auto sourceWidth = static_cast<int32_t>(2 + random() % (INT32_MAX - 2));
    const auto width = static_cast<int32_t>(1 + random() % static_cast<uint32_t>(sourceWidth - 1));
    ASSERT_TRUE(matches(sourceWidth, width)) << sourceWidth << " into " << width;
  }
}

}  // namespace
