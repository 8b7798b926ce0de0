// SaveImageData as RAW, through the module: exact bytes from every depth, the palette left
// exchanged, the failures with what reached the output, and files that load back.
#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "raw_files.h"
#include "support/controlled_host.h"
#include "support/host_checks.h"
#include "support/module_fixture.h"
#include "support/save_helpers.h"
#include "support/test_images.h"

namespace {

using test::Bytes;
using test::MakeImage;
using test::Output;

// Saving needs no more than the base options with the RAW code; the layout fields belong to the
// load options.
pix::BaseFormatDesc RawOptions(bool grey = false) {
  pix::BaseFormatDesc options(FormatCode::RAW);
  options.grey = grey ? 1 : 0;
  return options;
}

using test::Currents;

// Each test runs against a file and against a memory block, which must receive the same bytes.
class RawSaving : public testing::TestWithParam<Output> {};

INSTANTIATE_TEST_SUITE_P(Saving, RawSaving, testing::Values(Output::kFile, Output::kMemory),
                         test::OutputName);

TEST_P(RawSaving, GoldenBytes) {
  // The grey values follow (77 x red + 150 x green + 29 x blue) div 256. Full red gives 19635 div
  // 256 = 76, full green 149 and full blue 28. Palette entry 1 gives 2310 + 6000 + 1450 = 9760,
  // which is 38.
  struct Case {
    const char* name;
    bool grey;
    int32_t depth, width, height;
    // Below 8 bits the first pixel is in the high bits: 0x01, 0x10 at 4 bits is 0, 1, 1 with the
    // last nibble unused, and 0x40 at 1 bit is 0, 1.
    Bytes pixels;  // packed rows
    test::Palette palette;
    Bytes expected;
  };
  // Blue first: entry 0 is red (10, 20, 200), entry 1 is (30, 40, 50) in red, green, blue.
  const test::Palette two = test::Colours({{200, 20, 10, 0}, {50, 40, 30, 0}});
  // clang-format off
  const Case cases[] = {
      {"32 bits: red first, alpha kept", false, 32, 2, 1,
       {1, 2, 3, 4, 5, 6, 7, 8}, {}, {3, 2, 1, 4, 7, 6, 5, 8}},
      {"24 bits, three pixels: rows not padded", false, 24, 3, 2,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}, {},
       {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}},
      {"24 bits in grey: red and blue", true, 24, 2, 1,
       {0, 0, 255, 255, 0, 0}, {}, {76, 76, 76, 28, 28, 28}},
      {"32 bits in grey keep alpha", true, 32, 1, 1,
       {0, 255, 0, 9}, {}, {149, 149, 149, 9}},
      {"8 bits: the palette, red first", false, 8, 3, 1,
       {1, 0, 1}, two, {30, 40, 50, 10, 20, 200, 30, 40, 50}},
      {"8 bits in grey", true, 8, 2, 1,
       {0, 1}, two, {37, 37, 37, 38, 38, 38}},
      {"4 bits, odd width", false, 4, 3, 1,
       {0x01, 0x10}, two, {10, 20, 200, 30, 40, 50, 30, 40, 50}},
      {"1 bit", false, 1, 2, 1,
       {0x40}, two, {10, 20, 200, 30, 40, 50}},
      {"no rows", false, 24, 5, 0, {}, {}, {}},
      {"rows of no pixels", false, 32, 0, 3, {}, {}, {}},
      // Written at once, however many rows or columns the other side counts.
      {"2^31 - 1 rows of no pixels", false, 32, 0, INT32_MAX, {}, {}, {}},
      {"no rows of 2^31 - 1 pixels", false, 1, INT32_MAX, 0, {}, two, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ControlledHost host;
    host.AddImage(MakeImage(c.depth, c.width, c.height, c.pixels, c.palette));
    test::Saved saved = test::Save(host, RawOptions(c.grey), GetParam());
    EXPECT_EQ(saved.result, ResultCode::RCOK);
    EXPECT_EQ(saved.bytes, c.expected);
  }
}

TEST_P(RawSaving, SixtyFourBitImagesWriteTheHighBytesOfThreeChannels) {
  test::ControlledHost host;
  // Built as two 32-bit pixels only to get a buffer of 8 bytes, which the next lines relabel as
  // one 64-bit pixel. The channels are then 0x0201, 0x0403, 0x0605 and 0x0807.
  Image* image = host.AddImage(MakeImage(32, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
  image->depth = 64;  // one pixel of four little-endian 16-bit channels
  image->width = 1;
  test::Saved saved = test::Save(host, RawOptions(), GetParam());
  EXPECT_EQ(saved.result, ResultCode::RCOK);
  // High bytes of the third, second and first channel, so red comes first here too. The fourth
  // channel is dropped, unlike the alpha of a 32-bit image.
  EXPECT_EQ(saved.bytes, (Bytes{6, 4, 2}));
}

TEST_P(RawSaving, AnIndexedImageKeepsItsPaletteExchanged) {
  for (bool grey : {false, true}) {
    // A new host and image for each round, because the save changes the palette in place and a
    // second save would start from the exchanged entries.
    test::ControlledHost host;
    Image* image = host.AddImage(MakeImage(8, 1, 1, {0}, test::Colours({{200, 20, 10, 0}})));
    ASSERT_EQ(test::Save(host, RawOptions(grey), GetParam()).result, ResultCode::RCOK);
    const uint8_t* entry = image->paletteBlock.palette[0];
    // Red first now; in grey, (77 x 10 + 150 x 20 + 29 x 200) div 256 = 37.
    const Bytes expected = grey ? Bytes{37, 37, 37, 255} : Bytes{10, 20, 200, 255};
    EXPECT_EQ(Bytes(entry, entry + 4), expected) << grey;
  }
}

TEST_P(RawSaving, FailuresKeepWhatWasWritten) {
  // 16 and 48 bits have no conversion: nothing is written.
  for (int32_t depth : {16, 48}) {
    test::ControlledHost host;
    Image* image = host.AddImage(MakeImage(32, 2, 2, Bytes(16, 7)));
    // Only the depth is changed. At 48 bits the 2 x 2 pixels would need 24 bytes while the buffer
    // has 16, so the save must give up before reading them.
    image->depth = depth;
    test::Saved saved = test::Save(host, RawOptions(), GetParam());
    EXPECT_EQ(saved.result, ResultCode::IERR) << depth;
    EXPECT_EQ(saved.bytes.size(), 0u) << depth;
  }
  // A cancel keeps the rows before it: -1, 1, then the report before row 200.
  for (int cancelAt : {2, 3}) {
    test::ControlledHost host;
    host.EnableProgress();
    host.CancelAtReport(cancelAt);
    host.AddImage(MakeImage(24, 400, 400, Bytes(400 * 400 * 3, 9)));
    test::Saved saved = test::Save(host, RawOptions(), GetParam());
    EXPECT_EQ(saved.result, ResultCode::USRA);
    // The second report comes before row 0, so nothing has been written yet. The third comes
    // before row 200 and leaves 200 x 400 x 3 = 240000 bytes in the output; a cancel does not take
    // them back.
    EXPECT_EQ(saved.bytes.size(), cancelAt == 2 ? 0u : 200u * 400 * 3);
    EXPECT_EQ(Currents(host), cancelAt == 2 ? (std::vector<int32_t>{-1, 1, -2})
                                            : (std::vector<int32_t>{-1, 1, 201, -2}));
    for (const host::ProgressReport& r : host.reports())
      EXPECT_EQ(r.message, "saving...");
  }
}

TEST_P(RawSaving, WriteErrorsAreWerr) {
  test::ExpectWriteErrorIsWerr(RawOptions(), GetParam());
}

// The host has no image at all. This is the one failure here that reaches the caller as an
// exception and not as a result code.
TEST_P(RawSaving, EmptyImageListThrowsOutOfRange) {
  test::ControlledHost host;
  pix::BaseFormatDesc options = RawOptions();
  // Has to be chosen before the save starts; otherwise the output would go to the path even in the
  // memory run.
  if (GetParam() == Output::kMemory) host.UseMemoryOutput(true);
  EXPECT_THROW(host.Save(test::TheModule(), test::ScratchPath("empty.raw"), &options),
               core::corelib_out_of_range);
}

TEST_P(RawSaving, SavedFilesLoadBackToTheSamePixels) {
  struct Case {
    const char* name;
    int32_t depth, width, height;
    bool options;  // load with the image's layout; otherwise the guess
    int32_t loadedDepth, loadedWidth, loadedHeight;
  };
  const Case cases[] = {
      {"24 bits, guessed", 24, 640, 480, false, 24, 640, 480},
      {"24 bits, odd width", 24, 7, 3, true, 24, 7, 3},
      {"32 bits with alpha", 32, 5, 4, true, 32, 5, 4},
      // Four bytes per pixel have the length of a grey file twice the size.
      {"32 bits, guessed as grey", 32, 640, 480, false, 32, 1280, 960},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The conversion comes first so that the whole product is computed as size_t.
    Bytes pixels(size_t(c.width) * c.height * c.depth / 8);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>(i * 7 + i / 5);
    // Two hosts, so that the loaded image is the reader's first and the original stays available
    // for comparison in the other.
    test::ControlledHost host, reader;
    host.AddImage(MakeImage(c.depth, c.width, c.height, pixels));
    // The number of channels is depth / 8. The remaining fields keep their defaults, red first,
    // interleaved and without header or padding, which is how the save writes.
    pix::RAWLoadDesc options = rawtest::Options({c.width, c.height, c.depth / 8, 8});
    test::Saved saved = test::Save(host, RawOptions(), GetParam());
    ASSERT_EQ(saved.result, ResultCode::RCOK);
    reader.UseMemoryInput(saved.bytes.data(), static_cast<uint32_t>(saved.bytes.size()));
    ASSERT_EQ(reader.Load(test::TheModule(), "", FormatCode::RAW, c.options ? &options : nullptr),
              ResultCode::RCOK);
    const Image& loaded = *reader.image(0);
    EXPECT_EQ(loaded.depth, c.loadedDepth);
    EXPECT_EQ(loaded.width, c.loadedWidth);
    EXPECT_EQ(loaded.height, c.loadedHeight);
    // An unchanged width means that the layout was recognised. The other case has 640 x 480 x 4 =
    // 1228800 bytes, exactly the length of 1280 x 960 grey.
    if (c.loadedWidth == c.width) {
      EXPECT_EQ(test::PackedPixels(loaded), pixels);
    } else {
      // Each written byte is a grey level: red, green, blue and alpha in turn.
      const auto* grey = static_cast<const uint8_t*>(loaded.pixels);
      const Bytes packed = test::PackedPixels(*host.image(0));
      for (size_t i = 0; i < 16; ++i) {
        // Turns the position in the file back into one in the blue-first source. For i = 0, 1, 2,
        // 3 it picks bytes 2, 1, 0, 3, and i = 4 starts the next pixel at byte 6.
        const uint8_t written = packed[i / 4 * 4 + (i % 4 == 3 ? 3 : 2 - i % 4)];
        EXPECT_EQ(grey[i * 4], written) << i;
        // The loaded image has 4 bytes per pixel, and its alpha is 255 since a grey file stores
        // none.
        EXPECT_EQ(grey[i * 4 + 3], 255) << i;
      }
    }
  }
}

}  // namespace
