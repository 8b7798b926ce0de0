// The host's PNG encoding of every depth the module's pictures have, read back by libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "host/png_writer.h"
#include "support/test_files.h"
#include "support/test_images.h"

namespace {

struct Png {
  int bitDepth = 0;
  int colourType = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  test::Bytes rgba;  // every pixel as red, green, blue, alpha
};

// Depth and colour type come from the file's raw bytes, because libpng converts the pixels to
// 8-bit RGBA whatever the file stores.
Png ReadPng(const std::string& path) {
  Png png;
  test::Bytes file = test::ReadFile(path);
  EXPECT_GT(file.size(), 26u);
  // EXPECT_GT doesn't end the function, so this return keeps the reads of bytes 24 and 25 inside
  // the file. The header's data starts at 8 + 4 + 4 = 16, and width and height take 8 bytes of it.
  if (file.size() <= 26) return png;
  // IHDR: the first chunk, after the 8-byte signature and its length and type.
  png.bitDepth = file[24];
  png.colourType = file[25];
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0);
  // Starting the read fills in the file's own format, so the wanted one is set after it, and
  // before PNG_IMAGE_SIZE, which depends on it.
  image.format = PNG_FORMAT_RGBA;
  png.width = image.width;
  png.height = image.height;
  png.rgba.resize(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr), 0)
      << image.message;
  return png;
}

bool Write(const std::string& path, const Image& image, const host::PngRowHook& hook,
           std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  bool written = host::WritePng(file, image, hook, error);
  // Closing flushes what is still buffered, so a late write error would show up here. It is done
  // whether or not the encoding succeeded, as tests of refusals come through here too.
  EXPECT_EQ(std::fclose(file), 0);
  return written;
}

const host::PngRowHook kEveryRow = [](int32_t) { return true; };

using Rgba = std::array<uint8_t, 4>;

// In the order libpng gives back. The palette kColours has red and blue swapped: kBrown is 30, 20,
// 10 here and 10, 20, 30 there.
const Rgba kBlack = {0, 0, 0, 255}, kWhite = {255, 255, 255, 255}, kBrown = {30, 20, 10, 255},
           kBlue = {0, 100, 200, 255};

// The bytes of pixels of red, green, blue and alpha.
test::Bytes Pixels(std::initializer_list<Rgba> pixels) {
  test::Bytes bytes;
  for (const Rgba& pixel : pixels)
    bytes.insert(bytes.end(), pixel.begin(), pixel.end());
  return bytes;
}

// Five pixels by two rows of each depth, so that rows end inside a byte and are padded.
struct Case {
  const char* name;
  int32_t depth;
  // Rows as the picture stores them, the leftmost pixel in the highest bits. At 4 bits, five
  // pixels take three bytes: 0x01, 0x23, 0x30 are the indices 0, 1, 2, 3, 3 and an unused half
  // byte.
  test::Bytes rows;
  int bitDepth;
  int colourType;
  test::Bytes rgba;
};

// The palette is blue first: kBlack, kWhite, kBrown, kBlue.
const test::Palette kColours =
    test::Colours({{0, 0, 0, 255}, {255, 255, 255, 255}, {10, 20, 30, 255}, {200, 100, 0, 255}});

// The two 32-bit cases differ only in alpha: when it is 255 throughout, the file is expected
// without an alpha channel, while 77 must be kept.
const Case kCases[] = {
    {"1-bit",
     1,
     {0b10100000, 0b01011000},
     1,
     PNG_COLOR_TYPE_PALETTE,
     Pixels({kWhite, kBlack, kWhite, kBlack, kBlack, kBlack, kWhite, kBlack, kWhite, kWhite})},
    {"4-bit",
     4,
     {0x01, 0x23, 0x30, 0x32, 0x10, 0x00},
     4,
     PNG_COLOR_TYPE_PALETTE,
     Pixels({kBlack, kWhite, kBrown, kBlue, kBlue, kBlue, kBrown, kWhite, kBlack, kBlack})},
    {"8-bit",
     8,
     {3, 2, 1, 0, 3, 0, 0, 0, 2, 2},
     8,
     PNG_COLOR_TYPE_PALETTE,
     Pixels({kBlue, kBrown, kWhite, kBlack, kBlue, kBlack, kBlack, kBlack, kBrown, kBrown})},
    {"24-bit", 24, test::Repeat({1, 2, 3}, 10), 8, PNG_COLOR_TYPE_RGB,
     test::Repeat({3, 2, 1, 255}, 10)},
    {"32-bit opaque", 32, test::Repeat({1, 2, 3, 255}, 10), 8, PNG_COLOR_TYPE_RGB,
     test::Repeat({3, 2, 1, 255}, 10)},
    {"32-bit with alpha", 32, test::Repeat({1, 2, 3, 77}, 10), 8, PNG_COLOR_TYPE_RGBA,
     test::Repeat({3, 2, 1, 77}, 10)},
};

TEST(PngWriter, EveryDepthOfPicture) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Image> image =
        test::MakeImage(c.depth, 5, 2, c.rows, c.depth <= 8 ? kColours : test::Palette{});
    const std::string path = test::ScratchPath("picture.png");
    std::string error;
    int rows = 0;
    // The hook returns true only while rows arrive as 0, 1 and so on; a row out of order would
    // stop the encoding and fail this assertion.
    ASSERT_TRUE(Write(
        path, *image, [&](int32_t row) { return row == rows++; }, &error))
        << error;
    EXPECT_EQ(rows, 2) << "the hook sees every row, in order";
    Png png = ReadPng(path);
    EXPECT_EQ(png.bitDepth, c.bitDepth);
    EXPECT_EQ(png.colourType, c.colourType);
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.rgba, c.rgba);
  }
}

TEST(PngWriter, HookStopsTheEncoding) {
  std::unique_ptr<Image> image = test::MakeImage(32, 4, 3, test::Repeat({1, 2, 3, 255}, 12));
  std::string error;
  // Row 0 passes and row 1 of the three is turned down, so the encoding ends partway.
  EXPECT_FALSE(Write(
      test::ScratchPath("stopped.png"), *image, [](int32_t row) { return row < 1; }, &error));
  EXPECT_EQ(error, "interrupted");
}

TEST(PngWriter, RefusesWhatHasNoPng) {
  std::unique_ptr<Image> empty = test::MakeImage(32, 0, 3, {});
  // No loader makes 16-bit pictures; one made by hand.
  std::unique_ptr<Image> deep = test::MakeImage(32, 1, 1, {1, 2, 3, 4});
  // Changed only after MakeImage has built a 32-bit picture; its 4 bytes are enough for one pixel
  // of 16 bits.
  deep->depth = 16;
  for (const Image* image : {empty.get(), deep.get()}) {
    std::string error;
    // The hook lets every row through, so a refusal can't come from it.
    EXPECT_FALSE(Write(test::ScratchPath("refused.png"), *image, kEveryRow, &error));
    EXPECT_FALSE(error.empty());
  }
}

#if defined(__linux__)
// A device that is always full: the system's reason comes back.
TEST(PngWriter, WriteFailureGivesTheReason) {
  std::unique_ptr<Image> image = test::MakeImage(32, 64, 64, test::Repeat({9, 8, 7, 255}, 4096));
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Without a buffer each write reaches the device at once, so the failure occurs inside WritePng
  // and not first at fclose.
  std::setvbuf(full, nullptr, _IONBF, 0);
  std::string error;
  // Called directly, since Write expects the file to close without an error.
  EXPECT_FALSE(host::WritePng(full, *image, kEveryRow, &error));
  EXPECT_EQ(error, "No space left on device");
  std::fclose(full);
}
#endif

}  // namespace
