// The two error-diffusion routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/processor_level.h"
#include "quantize/color_tree.h"
#include "quantize/dither_indexed.h"
#include "quantize/dither_true_color.h"
#include "quantize/palette_mapping.h"
#include "support/test_files.h"
#include "support/test_heap.h"
#include "support/test_images.h"

namespace {

using test::Bytes;

constexpr uint8_t kWhiteThenBlack[2][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}};

struct GreyPalette {
  GreyPalette() {
    for (int i = 0; i < 256; ++i)
      entries[i][0] = entries[i][1] = entries[i][2] = entries[i][3] = static_cast<uint8_t>(i);
  }
  uint8_t entries[256][4];
};

Bytes DitherGrey(const Bytes& source, uint32_t width, uint32_t height, uint32_t depth,
                 bool alignRows, bool padRows, size_t targetBytes) {
  static const GreyPalette grey;
  Bytes target(targetBytes, 0xEE);
  DitherTarget to;
  to.buffer = target.data();
  to.entries = kWhiteThenBlack;
  to.entryCount = 2;
  to.padRows = padRows;
  EXPECT_TRUE(DitherIndexed(to, source.data(), width, height, grey.entries, depth, alignRows));
  return target;
}

TEST(DitherIndexed, MidGreyThreeByTwo) {
  Bytes target = DitherGrey(Bytes(6, 128), 3, 2, 8, false, false, 6);
  EXPECT_EQ(target, (Bytes{0, 0, 1, 1, 1, 0}));
}

// The grey ramp of 16 x 4 dithered to black (1) and white (0).
const Bytes kDitheredRamp = {
    1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0,  //
    1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0,  //
    1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0,  //
    1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0,  //
};

TEST(DitherIndexed, RampOfSixteenByFour) {
  EXPECT_EQ(DitherGrey(test::GreyRamp16x4(), 16, 4, 8, false, false, 64), kDitheredRamp);
}

TEST(DitherIndexed, PaddedRowsBothSides) {
  // The same picture with source rows padded to 4 bytes and target rows too.
  Bytes target = DitherGrey({128, 128, 128, 0, 128, 128, 128, 0}, 3, 2, 8, true, true, 8);
  EXPECT_EQ(target, (Bytes{0, 0, 1, 0xEE, 1, 1, 0, 0xEE}));
}

TEST(DitherIndexed, FourBitRowsReadTheHighNibbleFirst) {
  // Index 10 is white, 3 and 0 black: read high nibble first the row is 10, 3, 10 (the last
  // pixel of the odd width in a high nibble); the other way round it would be 3, 10, 0.
  GreyPalette palette;
  palette.entries[10][0] = palette.entries[10][1] = palette.entries[10][2] = 255;
  Bytes target(3, 0xEE);
  DitherTarget to;
  to.buffer = target.data();
  to.entries = kWhiteThenBlack;
  to.entryCount = 2;
  const Bytes source = {0xA3, 0xA0};
  ASSERT_TRUE(DitherIndexed(to, source.data(), 3, 1, palette.entries, 4, false));
  EXPECT_EQ(target, (Bytes{0, 1, 0}));
}

TEST(DitherIndexed, OnePixelWideWritesOneIndexPerRow) {
  Bytes target = DitherGrey({10, 250, 128}, 1, 3, 8, false, false, 4);
  EXPECT_EQ(target, (Bytes{1, 0, 0, 0xEE}));
}

TEST(DitherIndexed, NoWorkingStorageIsFalse) {
  Bytes target(100000, 0xEE);
  Bytes source(100000, 128);
  static const GreyPalette grey;
  DitherTarget to;
  to.buffer = target.data();
  to.entries = kWhiteThenBlack;
  to.entryCount = 2;
  test::FailingAllocations failing(100000 * 8);
  EXPECT_FALSE(DitherIndexed(to, source.data(), 100000, 1, grey.entries, 8, false));
  EXPECT_EQ(failing.failures(), 1);
  EXPECT_EQ(target, Bytes(100000, 0xEE));
}

// The indexed error diffusion as its rules spell it out, all three bytes of every pixel: rows
// left to right, the first and last pixel of a row keeping their error, each share truncated.
Bytes DitherIndexedAsSpelledOut(const Bytes& source, uint32_t width, uint32_t height,
                                const uint8_t (*palette)[4], const uint8_t (*entries)[4],
                                uint32_t entryCount) {
  Bytes target(size_t{width} * height);
  std::vector<std::array<int32_t, 3>> current(width), next(width);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c)
        current[x][c] = palette[source[size_t{y} * width + x]][c] + next[x][c];
      next[x] = {};
    }
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t best = 0;
      int64_t bestDistance = INT64_MAX;
      for (uint32_t i = 0; i < entryCount; ++i) {
        int64_t distance = 0;
        for (int c = 0; c < 3; ++c)
          distance += int64_t{entries[i][c] - current[x][c]} * (entries[i][c] - current[x][c]);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      target[size_t{y} * width + x] = static_cast<uint8_t>(best);
      if (x == 0 || x == width - 1) continue;
      for (int c = 0; c < 3; ++c) {
        const int32_t error = current[x][c] - entries[best][c];
        current[x + 1][c] += 7 * error / 16;
        next[x - 1][c] += 3 * error / 16;
        next[x][c] += 5 * error / 16;
        next[x + 1][c] += error / 16;
      }
    }
  }
  return target;
}

TEST(DitherIndexed, AsSpelledOut) {
  // Random 8-bit pictures of every width from 0 to 64 and a long one. A grey palette into
  // grey entries takes the form of one byte (of two entries in either order, equal ones too, or
  // more); a palette or entries with one colour in them, the form of three bytes.
  GreyPalette grey;
  GreyPalette tinted;
  tinted.entries[77][1] = 13;
  const uint8_t greys[3][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}};
  const uint8_t colours[3][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {40, 200, 90, 255}};
  const uint8_t blackThenWhite[2][4] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
  const uint8_t twoEqual[2][4] = {{100, 100, 100, 255}, {100, 100, 100, 255}};
  // Levels of an even sum, whose midpoint is a tie (it goes to entry 0), and next to each other.
  const uint8_t lighterFirst[2][4] = {{200, 200, 200, 255}, {100, 100, 100, 255}};
  const uint8_t darkerFirst[2][4] = {{100, 100, 100, 255}, {200, 200, 200, 255}};
  const uint8_t adjacent[2][4] = {{128, 128, 128, 255}, {127, 127, 127, 255}};
  const uint8_t adjacentDarkerFirst[2][4] = {{127, 127, 127, 255}, {128, 128, 128, 255}};
  struct Case {
    const char* name;
    const uint8_t (*palette)[4];
    const uint8_t (*entries)[4];
    uint32_t entryCount;
  };
  const Case cases[] = {
      {"grey into black and white", grey.entries, kWhiteThenBlack, 2},
      {"grey into black then white", grey.entries, blackThenWhite, 2},
      {"grey into two equal greys", grey.entries, twoEqual, 2},
      {"grey into 200 then 100", grey.entries, lighterFirst, 2},
      {"grey into 100 then 200", grey.entries, darkerFirst, 2},
      {"grey into 128 then 127", grey.entries, adjacent, 2},
      {"grey into 127 then 128", grey.entries, adjacentDarkerFirst, 2},
      {"grey into three greys", grey.entries, greys, 3},
      {"tinted into black and white", tinted.entries, kWhiteThenBlack, 2},
      {"grey into colours", grey.entries, colours, 3},
  };
  std::vector<uint32_t> widths;
  for (uint32_t width = 0; width <= 64; ++width)
    widths.push_back(width);
  widths.push_back(3001);
  std::mt19937 random(47);
  for (const Case& c : cases) {
    for (uint32_t width : widths) {
      SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
      const uint32_t height = 1 + random() % 6;
      Bytes source(size_t{width} * height);
      for (uint8_t& index : source)
        index = static_cast<uint8_t>(random() % 2 != 0 ? 77 : random());
      Bytes target(source.size(), 0xEE);
      DitherTarget to;
      to.buffer = target.data();
      to.entries = c.entries;
      to.entryCount = c.entryCount;
      ASSERT_TRUE(DitherIndexed(to, source.data(), width, height, c.palette, 8, false));
      EXPECT_EQ(target, DitherIndexedAsSpelledOut(source, width, height, c.palette, c.entries,
                                                  c.entryCount));
    }
  }
}

// A true-colour picture of 3- or 4-byte pixels, with its target (one index byte per pixel,
// 0xEE where nothing was written) and a palette, as a tree reduces them.
struct TruePicture {
  TruePicture(Bytes source, uint32_t width, uint32_t pixelBytes = 3)
      : pixels(std::move(source)), target(pixels.size() / pixelBytes, 0xEE) {
    image.source = pixels.data();
    image.sourceStride = width * pixelBytes;
    image.pixelBytes = pixelBytes;
    image.width = width;
    image.height = static_cast<uint32_t>(target.size() / width);
    image.target = target.data();
    image.targetStride = width;
    image.palette = palette;
  }
  TruePicture(const TruePicture&) = delete;
  TruePicture& operator=(const TruePicture&) = delete;

  Bytes pixels;
  Bytes target;
  uint8_t palette[256][4] = {};
  TreeImage image;
};

// A tree over the picture for n colours, grown and shrunk.
void Grow(ColorTree& tree, uint32_t n) {
  tree.Begin(n, 0);
  ASSERT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
  ASSERT_EQ(tree.Shrink(n), ColorTree::Outcome::kDone);
}

// A 24-bit picture reduced to black and white by the tree, mapped with error diffusion.
Bytes DitherTrueColorRows(const Bytes& pixels, uint32_t width) {
  TruePicture picture(pixels, width);
  ColorTree tree(picture.image, nullptr, 0);
  Grow(tree, 2);
  MapToPalette(tree, 2, true, true);
  return picture.target;
}

TEST(DitherTrueColor, SingleRowRunsRightToLeft) {
  // White, grey 80, grey 120. From the right, 120 goes black and pushes its error onto 80, which
  // leaves the dark cube and goes white; from the left it would be 80 black, 120 white.
  Bytes row = {255, 255, 255, 80, 80, 80, 120, 120, 120};
  EXPECT_EQ(DitherTrueColorRows(row, 3), (Bytes{0, 0, 1}));
}

TEST(DitherTrueColor, SecondRowRunsLeftToRight) {
  // The same three pixels as a second row after a row of white: now 80 goes black first.
  Bytes rows = {255, 255, 255, 255, 255, 255, 255, 255, 255,
                255, 255, 255, 80,  80,  80,  120, 120, 120};
  EXPECT_EQ(DitherTrueColorRows(rows, 3), (Bytes{0, 0, 0, 0, 1, 0}));
}

TEST(DitherTrueColor, RampOfSixteenByFour) {
  // The grey ramp of 16 x 4 as 24-bit pixels, its rows in alternating directions (the even ones
  // right to left), each share of the error deciding some pixel.
  Bytes pixels;
  for (uint8_t level : test::GreyRamp16x4())
    pixels.insert(pixels.end(), 3, level);
  const Bytes expected = {
      1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0,  //
      1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0,  //
      1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0,  //
      1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0,  //
  };
  EXPECT_EQ(DitherTrueColorRows(pixels, 16), expected);
}

TEST(DitherTrueColor, GreyRampKeepsItsBrightness) {
  const uint32_t width = 256, height = 32;
  Bytes pixels;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      pixels.insert(pixels.end(), 3, static_cast<uint8_t>(x));
  Bytes target = DitherTrueColorRows(pixels, width);
  double white = 0;
  for (uint8_t index : target) {
    ASSERT_LE(index, 1u);
    white += index == 0 ? 1 : 0;
  }
  EXPECT_NEAR(white / target.size(), 127.5 / 255, 0.03);
}

TEST(DitherTrueColor, ErrorsPastTheEdgesDoNotPileUp) {
  // Pure red is nearest to black, so every pixel of a one-pixel column pushes the same red
  // error past both ends of its row: 2000000 rows of it would pass 2^31 if kept.
  const uint32_t height = 2000000;
  Bytes pixels;
  pixels.reserve(size_t{height} * 3);
  for (uint32_t y = 0; y < height; ++y)
    pixels.insert(pixels.end(), {0, 0, 255});
  Bytes target = DitherTrueColorRows(pixels, 1);
  EXPECT_EQ(target, Bytes(height, 1));
}

TEST(DitherTrueColor, NoWorkingStorageIsFalseAndWritesNothing) {
  TruePicture picture({0, 0, 0, 255, 255, 255}, 2);
  ColorTree tree(picture.image, nullptr, 0);
  Grow(tree, 2);
  test::FailingAllocations failing(1 << 18);  // the cache: a byte for each of 2^18 keys
  EXPECT_FALSE(DitherTrueColor(tree));
  EXPECT_EQ(picture.target, Bytes(2, 0xEE));
}

// Error diffusion as the routine's rules spell it out: every error added into two rows of
// sixteenfold errors and read back from them, each pixel's entry cleared once read, the cache
// of 2^18 indices filled by the first colour of each key.
void DitherAsSpelledOut(const ColorTree& tree) {
  const TreeImage& image = tree.image();
  const uint32_t entries = image.width + 2;
  std::vector<int32_t> cache(1u << 18, -1);
  std::vector<std::array<int32_t, 3>> current(entries), next(entries);
  for (uint32_t y = 0; y < image.height; ++y) {
    const int64_t step = y % 2 == 0 ? -1 : 1;
    int64_t x = step < 0 ? int64_t{image.width} - 1 : 0;
    for (uint32_t i = 0; i < image.width; ++i, x += step) {
      const uint8_t* pixel = image.source + size_t{y} * image.sourceStride + x * image.pixelBytes;
      std::array<int32_t, 3>& here = current[x + 1];
      uint8_t colour[3];
      for (int c = 0; c < 3; ++c)
        colour[c] = static_cast<uint8_t>(std::clamp(pixel[c] + (here[c] + 8) / 16, 0, 255));
      int32_t& cached = cache[(colour[0] >> 2) << 12 | (colour[1] >> 2) << 6 | colour[2] >> 2];
      if (cached < 0) {
        cached = static_cast<int32_t>(tree.FindClosest(*tree.Descend(colour).parent, colour, 0));
      }
      image.target[size_t{y} * image.targetStride + x] = static_cast<uint8_t>(cached);
      here = {};
      for (int c = 0; c < 3; ++c) {
        const int32_t error = colour[c] - image.palette[cached][c];
        current[x + 1 + step][c] += 7 * error;
        next[x + 1 - step][c] += 3 * error;
        next[x + 1][c] += 5 * error;
        next[x + 1 + step][c] += error;
      }
    }
    std::swap(current, next);
    next[0] = next[entries - 1] = {};
  }
}

TEST(DitherTrueColor, EveryFormAsSpelledOut) {
  // Random pictures of every width from 1 to 64 and a few rows, 3- and 4-byte pixels, dithered
  // to black and white and to a palette of 16 cluster means, by the plain form and by the SSE2
  // form where the processor has it.
  std::mt19937 random(43);
  for (uint32_t width = 1; width <= 64; ++width) {
    for (uint32_t pixelBytes : {3u, 4u}) {
      for (uint32_t n : {2u, 16u}) {
        SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(pixelBytes) +
                     " bytes, " + std::to_string(n) + " colours");
        const uint32_t height = 1 + random() % 5;
        Bytes pixels(size_t{width} * height * pixelBytes);
        for (uint8_t& byte : pixels)
          byte = static_cast<uint8_t>(random());
        TruePicture picture(pixels, width, pixelBytes);
        ColorTree tree(picture.image, nullptr, 0);
        Grow(tree, n);
        MapToPalette(tree, n, false, n == 2);
        DitherAsSpelledOut(tree);
        const Bytes spelledOut = picture.target;
        for (bool sse2 : {false, true}) {
          if (sse2 && !ProcessorRunsSse2()) continue;
          std::fill(picture.target.begin(), picture.target.end(), 0xEE);
          ASSERT_TRUE(DitherTrueColorWith(tree, sse2));
          EXPECT_EQ(picture.target, spelledOut) << (sse2 ? "SSE2" : "plain");
        }
      }
    }
  }
}

TEST(SwapTwoIndices, EveryFormAsSpelledOut) {
  // Rows of random indices, most of them 0 or 1, each row padded by bytes that stay as they
  // were, swapped by the plain form and by the SSE2 form where the processor has it.
  std::mt19937 random(53);
  for (uint32_t width = 1; width <= 70; ++width) {
    const uint32_t height = 1 + random() % 4, stride = width + random() % 5;
    Bytes target(size_t{stride} * height);
    for (uint8_t& index : target)
      index = static_cast<uint8_t>(random() % 4 != 0 ? random() % 2 : random());
    Bytes swapped = target;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t& index = swapped[size_t{y} * stride + x];
        index = index == 0 ? 1 : 0;
      }
    }
    for (bool sse2 : {false, true}) {
      if (sse2 && !ProcessorRunsSse2()) continue;
      Bytes rows = target;
      TreeImage image;
      image.width = width;
      image.height = height;
      image.target = rows.data();
      image.targetStride = stride;
      SwapTwoIndices(image, sse2);
      EXPECT_EQ(rows, swapped) << "width " << width << (sse2 ? ", SSE2" : ", plain");
    }
  }
}

}  // namespace
