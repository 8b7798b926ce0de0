// The reduction of a whole image in place: dispatch by depth, the indexed path, progress and
// cancelling on the true-colour path, and what an image looks like after every failure.
#include "quantize/quantize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_heap.h"
#include "support/test_images.h"

namespace {

using test::Bytes;
using test::MakeImage;
using test::PackedPixels;
using test::Repeat;

// What an image holds that a failed reduction must leave alone.
struct Snapshot {
  // The palette is copied as 1024 bytes, 256 entries of four, so a later change to any entry shows
  // up. The other members are plain values taken at the moment of construction, so a snapshot has
  // to be made before the call under test.
  explicit Snapshot(const Image& image)
      : depth(image.depth),
        width(image.width),
        height(image.height),
        ownsPixels(image.ownsPixels),
        pixels(image.pixels),
        alignRows(image.paletteBlock.alignRows),
        palette(&image.paletteBlock.palette[0][0], &image.paletteBlock.palette[0][0] + 1024) {}
  bool operator==(const Snapshot& o) const {
    return depth == o.depth && width == o.width && height == o.height &&
           ownsPixels == o.ownsPixels && pixels == o.pixels && alignRows == o.alignRows &&
           palette == o.palette;
  }
  int32_t depth, width, height;
  uint8_t ownsPixels;
  // Held and compared as an address only. Equality proves that the same buffer is still installed,
  // not that its bytes are unchanged, so tests that care about the contents compare PackedPixels
  // as well.
  void* pixels;
  uint8_t alignRows;
  Bytes palette;
};

// Two colours in grey, as the save asks for them.
int32_t ReduceToBlackAndWhite(Image& image, bool dither) {
  // Both switches are written into the image before the reduction starts. Snapshot leaves them
  // out, so one taken before this helper still compares equal after a refusal.
  image.paletteBlock.grey = 1;
  image.paletteBlock.dither = dither ? 1 : 0;
  return Quantize(image, 2);
}

// White sits at index 0 and black at index 1, so a 0 in a reduced image means a white pixel. Both
// entries are expected even when the reduction returns 1 because the picture held a single colour.
void ExpectBlackAndWhitePalette(const Image& image) {
  const uint8_t(*palette)[4] = image.paletteBlock.palette;
  EXPECT_EQ(Bytes(palette[0], palette[0] + 4), (Bytes{255, 255, 255, 255}));
  EXPECT_EQ(Bytes(palette[1], palette[1] + 4), (Bytes{0, 0, 0, 255}));
}

TEST(Quantize, OnlyFourEightTwentyFourAndThirtyTwoBitsReduce) {
  auto oneBit = MakeImage(1, 8, 1, {0xF0});
  auto sixteen = MakeImage(32, 2, 1, Bytes(8, 7));
  sixteen->depth = 16;
  // The buffer holds 8 bytes, while two pixels of 64 bits would need 16. The depth must therefore
  // be refused before any pixel is read.
  auto sixtyFour = MakeImage(32, 2, 1, Bytes(8, 7));
  sixtyFour->depth = 64;
  // The depth here stays at 32, so this case is refused for its released pixels and not for its
  // depth.
  auto released = MakeImage(32, 2, 1, Bytes(8, 7));
  released->ReleasePixels();
  for (Image* image : {oneBit.get(), sixteen.get(), sixtyFour.get(), released.get()}) {
    Snapshot before(*image);
    EXPECT_EQ(ReduceToBlackAndWhite(*image, true), -1) << before.depth;
    EXPECT_TRUE(Snapshot(*image) == before) << before.depth;
  }
}

TEST(Quantize, EmptyOrOversizedImagesAreRefusedBeforeAllocating) {
  struct Size {
    int32_t width, height;
  };
  // The last two sizes sit at the edge of 32-bit arithmetic: 0x7FFFFFFF x 1 is 2^31 - 1 pixels,
  // and 0x10000 x 0x8000 is 2^31, one more than a signed 32-bit count can hold.
  for (Size size : {Size{0, 5}, Size{5, 0}, Size{-1, 5}, Size{5, -1}, Size{0x7FFFFFFF, 1},
                    Size{0x10000, 0x8000}}) {
    auto image = MakeImage(32, 1, 1, Bytes(4, 0));
    // Only the fields change; the buffer still holds one pixel of 4 bytes. Code that trusted the
    // new size and began to read would run past its end.
    image->width = size.width;
    image->height = size.height;
    Snapshot before(*image);
    test::FailingAllocations large(1 << 20);
    EXPECT_EQ(ReduceToBlackAndWhite(*image, false), -1) << size.width << " x " << size.height;
    // A result of -1 could also come from an allocation that failed. Zero failures at a threshold
    // of 1 MiB shows that no block that large was even requested.
    EXPECT_EQ(large.failures(), 0);
    EXPECT_TRUE(Snapshot(*image) == before);
  }
}

TEST(Quantize, TrueColourOfOneColourGivesOneColour) {
  for (int32_t depth : {24, 32}) {
    // One pixel of equal bytes, 20 in each channel, repeated for the 3 x 2 picture. At 32 bits the
    // alpha byte is 20 too, and it must not change the outcome.
    auto image = MakeImage(depth, 3, 2, Repeat(Bytes(depth / 8, 20), 6));
    EXPECT_EQ(ReduceToBlackAndWhite(*image, false), 1) << depth;
    EXPECT_EQ(image->depth, 8);
    EXPECT_EQ(image->paletteBlock.alignRows, 1);
    EXPECT_EQ(image->ownsPixels, 1) << "left as found";
    EXPECT_EQ(PackedPixels(*image), Bytes(6, 1)) << "dark: black";
    ExpectBlackAndWhitePalette(*image);
  }
}

TEST(Quantize, TwoTrueColoursGoToTheRightSides) {
  // Dark navy and light yellow, blue first in every pixel; 24-bit rows of 3 pixels are padded.
  const Bytes navy = {80, 0, 0}, yellow = {0, 230, 240};
  Bytes pixels;
  // The rows are navy, yellow, yellow and then yellow, navy, navy. With black at index 1 that
  // gives 1 0 0 and 0 1 1. The second row would come out wrong if the padding after the first 9
  // bytes were taken for pixels.
  for (const Bytes* p : {&navy, &yellow, &yellow, &yellow, &navy, &navy})
    pixels.insert(pixels.end(), p->begin(), p->end());
  auto image = MakeImage(24, 3, 2, pixels);
  EXPECT_EQ(ReduceToBlackAndWhite(*image, false), 2);
  EXPECT_EQ(PackedPixels(*image), (Bytes{1, 0, 0, 0, 1, 1}));
  ExpectBlackAndWhitePalette(*image);
}

TEST(Quantize, IndexedColoursSplitAtAMeanOf127) {
  test::Palette palette(256, {0, 0, 0, 0});
  // The sums are 378, 381, 378 and 381, so the means are 126, 127, 126 and 127. Entries 2 and 3
  // spread their channels widely to show that the plain mean decides: a mean of 127 already goes
  // to white, 126 to black.
  palette[0] = {126, 126, 126, 0};
  palette[1] = {127, 127, 127, 0};
  palette[2] = {0, 126, 252, 0};
  palette[3] = {1, 127, 253, 0};
  auto image = MakeImage(8, 4, 1, {0, 1, 2, 3}, palette);
  EXPECT_EQ(ReduceToBlackAndWhite(*image, false), 2);
  EXPECT_EQ(PackedPixels(*image), (Bytes{1, 0, 1, 0}));
  ExpectBlackAndWhitePalette(*image);
}

TEST(Quantize, FourBitOddWidthReadsTheLastPixelFromAHighNibble) {
  test::Palette palette(256, {0, 0, 0, 0});
  // Only entry 10 is white. The first row reads A, 3, A and the second 3, A, 3, with an unused low
  // nibble of 0 at the end of each. Entry 0 is black, so taking the last pixel of the first row
  // from the low nibble would turn its expected 0 into a 1.
  palette[0xA] = {255, 255, 255, 0};
  // Dithering must not alter the result, since the colours are already pure black and white and
  // leave no error to spread.
  for (bool dither : {false, true}) {
    auto image = MakeImage(4, 3, 2, {0xA3, 0xA0, 0x3A, 0x30}, palette);
    EXPECT_EQ(ReduceToBlackAndWhite(*image, dither), 2);
    EXPECT_EQ(PackedPixels(*image), (Bytes{0, 1, 0, 1, 0, 1})) << dither;
  }
}

// Counts index 0, which ExpectBlackAndWhitePalette fixes as white. The image must already be
// reduced and must hold at least one pixel, otherwise the division is 0 by 0.
double WhiteShare(const Image& image) {
  Bytes indices = PackedPixels(image);
  double white = 0;
  for (uint8_t index : indices)
    white += index == 0 ? 1 : 0;
  return white / indices.size();
}

TEST(Quantize, DitheredGreyRampsKeepTheirBrightness) {
  const int32_t width = 256, height = 40;
  Bytes indices, colours;
  for (int32_t y = 0; y < height; ++y) {
    // Each row runs once through the levels 0 to 255, whose mean is 127.5, so half of the pixels
    // should turn white. The tolerance of 0.03 allows about 307 of the 10240 pixels either way.
    for (int32_t x = 0; x < width; ++x) {
      indices.push_back(static_cast<uint8_t>(x));
      colours.insert(colours.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(x),
                                     static_cast<uint8_t>(x), 255});
    }
  }
  auto indexed = MakeImage(8, width, height, indices, test::GreyPalette());
  ASSERT_EQ(ReduceToBlackAndWhite(*indexed, true), 2);
  EXPECT_NEAR(WhiteShare(*indexed), 127.5 / 255, 0.03);
  auto trueColour = MakeImage(32, width, height, colours);
  ASSERT_EQ(ReduceToBlackAndWhite(*trueColour, true), 2);
  EXPECT_NEAR(WhiteShare(*trueColour), 127.5 / 255, 0.03);
}

// The reports a reduction makes, and a cancel at the k-th.
struct Reports {
  std::vector<int32_t> current;
  std::vector<uint32_t> total;
  std::vector<std::string> message;
  std::vector<void*> context;
  // Counted from 1. The default of 0 never cancels, because Record compares it after adding its
  // own report, when the size is at least 1.
  size_t cancelAt = 0;
};
// Shared by the tests because Record is a plain function. Each test that records has to start from
// a fresh Reports, or it would see the entries and the cancel of an earlier one.
Reports reports;

int32_t Record(ProgressInfo* info) {
  reports.current.push_back(info->current);
  reports.total.push_back(info->total);
  reports.message.push_back(info->message.c_str());
  reports.context.push_back(info->context);
  // The report that cancels has been stored already. Later ones get 1 again, as the size has moved
  // past cancelAt, so a closing report is still recorded.
  return reports.current.size() == reports.cancelAt ? 0x100 : 1;
}

// A 32-bit picture of 400 x 400 = 160000 pixels and many colours, with progress.
std::unique_ptr<Image> ColourfulImage() {
  Bytes pixels;
  for (uint32_t i = 0; i < 400u * 400; ++i) {
    // Pixel 1000 becomes 232, 3, 181, 255: the low byte of 1000, then 1000 >> 8, then the low byte
    // of 7000 >> 4 = 437. The sequence repeats after 65536 pixels, so the picture holds 65536
    // different colours.
    pixels.insert(pixels.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                 static_cast<uint8_t>(i * 7 >> 4), 255});
  }
  auto image = MakeImage(32, 400, 400, pixels);
  image->paletteBlock.progress = Record;
  image->paletteBlock.progressContext = &reports;
  image->paletteBlock.treeDepth = 8;
  // Resets the shared record, so a test must set cancelAt after this function returns, not before.
  reports = Reports();
  return image;
}

TEST(Quantize, TrueColourProgress) {
  auto image = ColourfulImage();
  ASSERT_EQ(ReduceToBlackAndWhite(*image, true), 2);
  const std::vector<int32_t>& c = reports.current;
  ASSERT_GE(c.size(), 5u);
  EXPECT_EQ(c.front(), -1);
  EXPECT_EQ(c[1], 1);
  // Pixel 80000 is half of the picture, and 16 lies halfway between the report of 1 and the 31 at
  // which the folding passes may begin.
  EXPECT_EQ(c[2], 16) << "before pixel 80000 of 160000";
  EXPECT_GE(c[3], 31) << "the passes that fold";
  // Starts with the second folding pass and stops short of the closing -2, which would break the
  // rising order. With exactly five reports there is nothing to compare.
  for (size_t i = 4; i + 1 < c.size(); ++i)
    EXPECT_GE(c[i], c[i - 1]);
  EXPECT_EQ(c.back(), -2);
  for (size_t i = 0; i < c.size(); ++i) {
    EXPECT_EQ(reports.total[i], 100u);
    EXPECT_EQ(reports.message[i], "Quantize...");
    EXPECT_EQ(reports.context[i], &reports);
  }
}

TEST(Quantize, TrueColourProgressWithoutShrinking) {
  auto image = MakeImage(24, 400, 400, Repeat({9, 9, 9}, 400 * 400));
  image->paletteBlock.progress = Record;
  reports = Reports();
  ASSERT_EQ(ReduceToBlackAndWhite(*image, false), 1);
  // A single colour needs no folding, so one report of 101 stands where the passes would be, even
  // though the total is 100.
  EXPECT_EQ(reports.current, (std::vector<int32_t>{-1, 1, 16, 101, -2}));
}

TEST(Quantize, SmallImagesReportOnlyAround) {
  auto image = MakeImage(24, 300, 300, Repeat({9, 9, 9}, 300 * 300));
  image->paletteBlock.progress = Record;
  reports = Reports();
  ASSERT_EQ(ReduceToBlackAndWhite(*image, false), 1);
  // At 90000 pixels even the report of 1 is absent, while the pictures of 150000 and 160000 pixels
  // do get it.
  EXPECT_EQ(reports.current, (std::vector<int32_t>{-1, -2}));
}

TEST(Quantize, CancelLeavesTheImageAsItWas) {
  // The reports: -1, 1, 16, then the passes; cancel at each of the first ones in turn.
  for (size_t cancelAt : {2, 3, 4}) {
    auto image = ColourfulImage();
    reports.cancelAt = cancelAt;
    Snapshot before(*image);
    Bytes pixels = PackedPixels(*image);
    EXPECT_EQ(ReduceToBlackAndWhite(*image, true), -1) << cancelAt;
    EXPECT_TRUE(Snapshot(*image) == before) << cancelAt;
    EXPECT_EQ(PackedPixels(*image), pixels);
    // Exactly one report more than the cancelled one: no work may go on reporting between the
    // cancel and the closing -2.
    ASSERT_EQ(reports.current.size(), cancelAt + 1);
    EXPECT_EQ(reports.current.back(), -2) << "the closing report follows the cancel";
  }
}

TEST(Quantize, CancelWhenNoShrinkingIsNeededKeepsThePalette) {
  auto image = MakeImage(24, 400, 400, Repeat({9, 9, 9}, 400 * 400));
  image->paletteBlock.progress = Record;
  // A recognisable fill that is neither black nor white. If the reduction wrote its palette before
  // asking at 101, the snapshot would differ.
  std::memset(image->paletteBlock.palette, 0x5A, sizeof image->paletteBlock.palette);
  reports = Reports();
  reports.cancelAt = 4;  // the report of 101
  Snapshot before(*image);
  EXPECT_EQ(ReduceToBlackAndWhite(*image, false), -1);
  EXPECT_TRUE(Snapshot(*image) == before);
  EXPECT_EQ(reports.current, (std::vector<int32_t>{-1, 1, 16, 101, -2}));
}

TEST(Quantize, OneRowImagesReportEveryRow) {
  auto image = MakeImage(24, 150000, 1, Repeat({9, 9, 9}, 150000));
  image->paletteBlock.progress = Record;
  reports = Reports();
  ASSERT_EQ(ReduceToBlackAndWhite(*image, false), 1);
  // The report of 16 is missing although the picture has 150000 pixels: with a single row there is
  // no later row to report before.
  EXPECT_EQ(reports.current, (std::vector<int32_t>{-1, 1, 101, -2}));
}

TEST(Quantize, TreeOutOfMemoryIsMinusOneAndQuiet) {
  // Every block of the reduction without dithering refused in turn, after the first, its
  // progress message's, in a picture whose census cuts the tree (160000 pixels of many
  // colours at depth 8) and in one that no cut can reach.
  for (bool cut : {true, false}) {
    // Each round grants one block more than the last. The loop has no bound of its own and ends at
    // the first run in which nothing was refused.
    for (int granted = 1;; ++granted) {
      SCOPED_TRACE((cut ? "cut, blocks granted: " : "uncut, blocks granted: ") +
                   std::to_string(granted));
      auto image = cut ? ColourfulImage() : MakeImage(24, 40, 30, Repeat({9, 200, 9}, 40 * 30));
      image->paletteBlock.progress = nullptr;  // whose records take blocks of their own
      Snapshot before(*image);
      Bytes pixels = PackedPixels(*image);
      testing::internal::CaptureStderr();
      int32_t result;
      int failures;
      {
        // Lives in its own scope so that the checks below, which allocate strings and buffers
        // themselves, run with normal allocation. The count has to be read before the scope
        // closes.
        test::FailingAllocations blocks(32, granted);
        result = ReduceToBlackAndWhite(*image, false);
        failures = blocks.failures();
      }
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      if (failures == 0) {
        EXPECT_GE(result, 1) << "no block refused";
        // Reaching this point with at least 5 means that the runs granting 1 to 4 blocks all
        // failed, so each of those refusals was really tested.
        EXPECT_GE(granted, 5) << "the census or filing, cubes, levels, groups and nodes";
        break;
      }
      EXPECT_EQ(result, -1);
      EXPECT_TRUE(Snapshot(*image) == before);
      EXPECT_EQ(PackedPixels(*image), pixels);
    }
  }
}

TEST(Quantize, NoColoursAskedIsMinusOne) {
  auto image = MakeImage(24, 2, 1, {1, 2, 3, 4, 5, 6});
  Snapshot before(*image);
  // Called directly because the helper always asks for 2 colours.
  EXPECT_EQ(Quantize(*image, 0), -1);
  EXPECT_TRUE(Snapshot(*image) == before);
}

TEST(Quantize, TrueColourDitheringWithoutStorageMapsDirectly) {
  Bytes pixels;
  // Grey levels from 30 to 229, so both black and white must occur.
  for (uint32_t i = 0; i < 64 * 64; ++i)
    pixels.insert(pixels.end(), 3, static_cast<uint8_t>(i % 200 + 30));
  auto direct = MakeImage(24, 64, 64, pixels);
  ASSERT_EQ(ReduceToBlackAndWhite(*direct, false), 2);
  auto dithered = MakeImage(24, 64, 64, pixels);
  // The dithering's cache, a byte for each of 2^18 keys, is the first allocation that large.
  test::FailingAllocations cache(1 << 18);
  // Still succeeds with 2 colours: a refused cache costs the dithering, not the reduction. The
  // comparison below expects the same index for each pixel as in the undithered run.
  ASSERT_EQ(ReduceToBlackAndWhite(*dithered, true), 2);
  EXPECT_EQ(cache.failures(), 1);
  EXPECT_EQ(PackedPixels(*dithered), PackedPixels(*direct));
}

TEST(Quantize, IndexedDitheringWithoutStorageFails) {
  auto image = MakeImage(8, 50000, 1, Bytes(50000, 1), test::GreyPalette());
  Snapshot before(*image);
  // 400000 bytes, 8 for each pixel of the row. The 50000 one-byte indices stay far below that, so
  // the single refusal falls on the dithering's row storage. Unlike the true-colour path, this one
  // has no fallback and returns -1.
  test::FailingAllocations rows(50000 * 8);
  EXPECT_EQ(ReduceToBlackAndWhite(*image, true), -1);
  EXPECT_EQ(rows.failures(), 1);
  EXPECT_TRUE(Snapshot(*image) == before);
}

TEST(Quantize, HostPixelsAreNeverReleased) {
  // An image over a buffer that is not its own: the reduction installs new pixels and leaves
  // the old ones and the flag alone.
  Bytes host = Repeat({0, 0, 0, 255}, 16);
  Image image(4, 4, host.data(), 72.0, 72.0);
  ASSERT_EQ(image.ownsPixels, 0);
  ASSERT_EQ(ReduceToBlackAndWhite(image, false), 1);
  // The flag stays 0 although the pixels are now a new buffer, so the caller has to take ownership
  // itself, as the last line does.
  EXPECT_EQ(image.ownsPixels, 0);
  EXPECT_NE(image.pixels, host.data());
  EXPECT_EQ(host, Repeat({0, 0, 0, 255}, 16));
  image.ownsPixels = 1;  // as the save does: the new pixels are the image's
}

}  // namespace
