/*
 * Checks how an image adopts, copies, installs and lets go of pixel buffers, and the row sizes
 * that follow from its width and depth. Comparing addresses tells an adopted buffer from a copied
 * one. The buffers handed in are arrays on the stack, so ownsPixels has to be 0 where an image
 * adopts one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "boundary/image.h"

namespace {

TEST(Image, BothFormsStartAlikeOverTheirPixels) {
  // The starting values the host expects are pinned by the load tests; here both constructors
  // give the same ones, the form over a host buffer leaving that buffer the host's.
  uint32_t pixels[6] = {};
  const Image over(3, 2, pixels, 72.0, 96.0);
  const Image copied(pixels, 3, 2, true);
  EXPECT_EQ(over.pixels, pixels);
  EXPECT_EQ(over.ownsPixels, 0) << "the buffer stays the host's";
  EXPECT_EQ(over.yResolution, 96.0);
  for (const Image* image : {&over, &copied}) {
    EXPECT_EQ(image->depth, 32);
    // Three pixels of 4 bytes make 12, already a multiple of 4, so row padding cannot show here.
    EXPECT_EQ(*image->Stride(), 12u);
    EXPECT_EQ(image->metafile, nullptr);
    EXPECT_EQ(std::memcmp(&image->paletteBlock, &over.paletteBlock, sizeof(PaletteBlock)), 0);
    EXPECT_EQ(image->infoText.capacity, 64u);
    EXPECT_EQ(image->extraBytes.capacity, 64u);
    EXPECT_EQ(image->hostWord1, -1);
    EXPECT_EQ(image->hostWord2, 10);
    EXPECT_EQ(image->xResolution, 72.0);
  }
}

TEST(Image, ReleasingAHostBufferLeavesItAlone) {
  uint32_t pixels[2] = {0x11223344, 0x55667788};
  Image image(2, 1, pixels, 72.0, 72.0);
  image.ReleasePixels();
  EXPECT_EQ(image.pixels, nullptr);
  EXPECT_EQ(image.depth, -1);
  // Reading the array after the release shows that just the image's own pointer and depth were
  // reset.
  EXPECT_EQ(pixels[1], 0x55667788u);
}

TEST(Image, CopyingFormOwnsItsCopy) {
  uint32_t source[6] = {1, 2, 3, 4, 5, 6};
  Image copy(source, 3, 2, true);
  EXPECT_EQ(copy.ownsPixels, 1);
  ASSERT_NE(copy.pixels, nullptr);
  EXPECT_NE(copy.pixels, static_cast<void*>(source));
  EXPECT_EQ(std::memcmp(copy.pixels, source, sizeof source), 0);
  Image adopted(source, 3, 2, false);
  EXPECT_EQ(adopted.pixels, static_cast<void*>(source));
  adopted.ownsPixels = 0;  // a caller adopting a foreign buffer clears the flag
}

TEST(Image, InstallPixelsByDepth) {
  uint8_t palette[256][4];
  for (int i = 0; i < 256; ++i) {
    palette[i][0] = uint8_t(i);
    palette[i][1] = 1;
    palette[i][2] = 2;
    palette[i][3] = 0;
  }
  uint8_t indices[8] = {};
  Image image(indices, 2, 2, false);
  // Installing pixels releases the old ones when the image owns them, and this array is on the
  // stack.
  image.ownsPixels = 0;
  image.InstallPixels(indices, palette, 16, 9, 9, true, true, false);
  EXPECT_EQ(image.depth, 32) << "depth 16 changes nothing";
  EXPECT_EQ(image.width, 2);
  // The three flags are row alignment, red and blue exchange, and copying. Entry 7 goes in as 7,
  // 1, 2, 0 and is stored as 2, 1, 7, 255.
  image.InstallPixels(indices, palette, 8, 8, 1, false, true, false);
  EXPECT_EQ(image.depth, 8);
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(image.paletteBlock.alignRows, 0);
  EXPECT_EQ(image.pixels, indices);
  EXPECT_EQ(image.paletteBlock.palette[7][0], 2) << "red and blue exchanged";
  EXPECT_EQ(image.paletteBlock.palette[7][2], 7);
  EXPECT_EQ(image.paletteBlock.palette[7][3], 255) << "alpha set";
}

TEST(Image, InstalledCopyIsPaddedAndExchanged) {
  // Two rows of 3 pixels of 24 bits: 9 bytes each, padded to 12 in the copy.
  uint8_t source[24];
  for (int i = 0; i < 24; ++i)
    source[i] = uint8_t(i);
  Image image(nullptr, 0, 0, false);
  image.InstallPixels(source, nullptr, 24, 3, 2, true, true, true);
  ASSERT_NE(image.pixels, nullptr);
  EXPECT_NE(image.pixels, static_cast<void*>(source));
  EXPECT_EQ(*image.Stride(), 12u);
  const uint8_t* copy = static_cast<const uint8_t*>(image.pixels);
  // The source rows are read as 12 bytes apart too: the second starts at byte 12, so its first
  // pixel 12, 13, 14 becomes 14, 13, 12. The padding bytes 9 to 11 and 21 to 23 keep their order.
  const uint8_t expected[24] = {2,  1,  0,  5,  4,  3,  8,  7,  6,  9,  10, 11,
                                14, 13, 12, 17, 16, 15, 20, 19, 18, 21, 22, 23};
  EXPECT_EQ(std::memcmp(copy, expected, 24), 0);
}

TEST(Image, StridesPackedAndPadded) {
  struct Case {
    int32_t width, depth;
    bool align;
    uint32_t stride;
  };
  // Bits are rounded up to whole bytes before any padding: 9 pixels of 1 bit need 2 bytes, or 4
  // when aligned, and 3 pixels of 4 bits need 2. Five pixels of 24 bits take 15 bytes, or 16
  // aligned.
  for (Case c : {Case{9, 1, true, 4}, Case{9, 1, false, 2}, Case{3, 4, false, 2},
                 Case{3, 8, true, 4}, Case{5, 24, false, 15}, Case{5, 24, true, 16}}) {
    Image image(nullptr, 0, 0, false);
    image.depth = c.depth;
    image.width = c.width;
    image.paletteBlock.alignRows = c.align;
    EXPECT_EQ(*image.Stride(), c.stride) << c.width << "x" << c.depth;
  }
}

}  // namespace
