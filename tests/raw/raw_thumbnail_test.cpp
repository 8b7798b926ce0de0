// LoadImageThumbnail on RAW files, through the module: sources copied with their alpha,
// scaled thumbnails against the Netpbm thumbnail of the same pixels, short files, failures.
#include <gtest/gtest.h>

#include <cstring>

#include "raw_files.h"
#include "support/controlled_host.h"
#include "support/host_checks.h"
#include "support/module_fixture.h"
#include "support/save_helpers.h"
#include "support/stream_fixture.h"

namespace {

using rawtest::Layout;
using test::Bytes;
using test::Input;
using test::TheModule;

// The box reaches the host before the call. With memory input, over owns the block being read, so
// it must stay in scope until the call returns.
ResultCode Thumbnail(test::ControlledHost& host, Input input, const Bytes& bytes, FormatCode format,
                     int32_t boxWidth, int32_t boxHeight) {
  test::InputOver over(input, bytes, host);
  host.WantThumbnail(boxWidth, boxHeight);
  return host.Thumbnail(TheModule(), over.path(), format);
}

// Copies width x height x 4 bytes as one run, so the image has to be 32 bits deep; rows of 4-byte
// pixels need no padding.
Bytes Pixels(const Image& image) {
  const auto* pixels = static_cast<const uint8_t*>(image.pixels);
  return Bytes(pixels, pixels + size_t(image.width) * size_t(image.height) * 4);
}

class RawThumbnails : public testing::TestWithParam<Input> {};

INSTANTIATE_TEST_SUITE_P(Streams, RawThumbnails, test::BothInputs(), test::InputTestName);

TEST_P(RawThumbnails, SourcesThatFitAreCopiedWithTheirAlpha) {
  // Guessed layouts: grey, colour (alpha 255), and colour with alpha of 8 and 16 bits.
  for (Layout layout : {Layout{320, 200, 1, 8}, Layout{320, 240, 3, 8}, Layout{320, 200, 4, 8},
                        Layout{320, 200, 4, 16}}) {
    SCOPED_TRACE(layout.Name());
    test::ControlledHost host;
    Bytes file = rawtest::FileBytes(layout);
    // A 400 x 400 box holds each of these sources whole, so the thumbnail keeps the source's size.
    ASSERT_EQ(Thumbnail(host, GetParam(), file, FormatCode::RAW, 400, 400), ResultCode::RCOK);
    ASSERT_EQ(host.imageCount(), 1u);
    const Image& image = *host.image(0);
    EXPECT_EQ(image.depth, 32);
    ASSERT_EQ(image.width, layout.width);
    ASSERT_EQ(image.height, layout.height);
    EXPECT_EQ(Pixels(image), rawtest::Expected(layout, file.size(), 32).pixels);
    EXPECT_EQ(host.livePixelBuffers(), 1u);
    // On success the image keeps the one buffer allocated, and one FreePixels call is still
    // expected, with null.
    EXPECT_EQ(host.counters().freePixelsNull, 1);
  }
}

TEST_P(RawThumbnails, ScaledThumbnailsMatchTheNetpbmOnesOfTheSamePixels) {
  struct Case {
    Layout layout;
    int32_t boxWidth, boxHeight;
    int32_t width, height;
  };
  // The side that shrinks most sets the scale, and the other is rounded to nearest: 640 / 100 =
  // 6.4 and 480 / 6.4 = 75; 480 / 100 = 4.8 and 640 / 4.8 = 133.3, so 133; 640 / 50 = 12.8 and 480
  // / 12.8 = 37.5, so 38.
  const Case cases[] = {
      {{640, 480, 3, 8}, 100, 100, 100, 75},
      {{640, 480, 3, 8}, 640, 100, 133, 100},
      {{640, 480, 1, 8}, 50, 100, 50, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.Name() + " in " + std::to_string(c.boxWidth) + "x" +
                 std::to_string(c.boxHeight));
    // The raster of a binary P6 or P5 is the same bytes as the RAW file, red first.
    Bytes raw = rawtest::FileBytes(c.layout);
    // The header text is fixed at 640 x 480 and maximum 255, so a new case needs that size, 8 bits
    // and 1 or 3 channels.
    Bytes pnm =
        test::ToBytes(std::string(c.layout.channels == 1 ? "P5" : "P6") + "\n640 480\n255\n");
    pnm.insert(pnm.end(), raw.begin(), raw.end());
    test::ControlledHost fromRaw, fromPnm;
    ASSERT_EQ(Thumbnail(fromRaw, GetParam(), raw, FormatCode::RAW, c.boxWidth, c.boxHeight),
              ResultCode::RCOK);
    ASSERT_EQ(Thumbnail(fromPnm, GetParam(), pnm, FormatCode::PPM, c.boxWidth, c.boxHeight),
              ResultCode::RCOK);
    const Image& image = *fromRaw.image(0);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    EXPECT_EQ(Pixels(image), Pixels(*fromPnm.image(0)));
  }
}

TEST_P(RawThumbnails, AFileShorterThanItsGuessRepeatsItsLastRow) {
  // 1000 bytes are guessed as 31 x 31 pixels of 3 bytes; the file holds 10 whole rows.
  const Layout layout{31, 31, 3, 8};
  Bytes file = rawtest::FileBytes(layout);
  // A row takes 31 x 3 = 93 bytes, so 10 rows use 930 bytes and the other 70 are an incomplete
  // eleventh row.
  file.resize(1000);
  test::ControlledHost host;
  ASSERT_EQ(Thumbnail(host, GetParam(), file, FormatCode::RAW, 100, 100), ResultCode::RCOK);
  const Image& image = *host.image(0);
  ASSERT_EQ(image.width, 31);
  ASSERT_EQ(image.height, 31);
  const Bytes expected = rawtest::Expected(layout, file.size(), 32).pixels;
  const Bytes pixels = Pixels(image);
  const size_t row = 31 * 4;
  EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 10 * row),
            Bytes(expected.begin(), expected.begin() + 10 * row));
  // Row 9 is the last whole one. Row 10 must repeat it too, in spite of its 70 bytes.
  for (size_t y = 10; y < 31; ++y) {
    EXPECT_EQ(std::memcmp(pixels.data() + y * row, pixels.data() + 9 * row, row), 0) << y;
  }
}

TEST_P(RawThumbnails, FailuresGiveEverythingBack) {
  struct Case {
    const char* name;
    Bytes file;
    int failAllocAt;
    int cancelAt;
    ResultCode result;
    std::vector<int32_t> reports;
  };
  const Bytes large = rawtest::FileBytes({640, 480, 3, 8});
  // The cancel numbers count reports, not rows: report 1 is -1, report 2 is row 1 and report 4 is
  // row 241. The closing -2 is still expected after the cancelled report.
  const Case cases[] = {
      // 4 bytes are guessed as 2 x 2 pixels of 3 bytes.
      {"first row short", Bytes(4, 1), 0, 0, ResultCode::BADI, {}},
      {"AllocPixels null", large, 1, 0, ResultCode::OMEM, {}},
      {"cancel at the first row", large, 0, 2, ResultCode::USRA, {-1, 1, -2}},
      {"cancel later", large, 0, 4, ResultCode::USRA, {-1, 1, 121, 241, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ControlledHost host;
    host.EnableProgress();
    host.FailAllocPixelsAt(c.failAllocAt);
    host.CancelAtReport(c.cancelAt);
    EXPECT_EQ(Thumbnail(host, GetParam(), c.file, FormatCode::RAW, 100, 100), c.result);
    EXPECT_EQ(test::Currents(host), c.reports);
    // Each case expects one AllocPixels call: a refused call counts too, and the short first row
    // is met only after the buffer was requested.
    test::ExpectNothingLeft(host, 1);
  }
}

TEST_P(RawThumbnails, ProgressIsPacedOnTheSource) {
  test::ControlledHost host;
  host.EnableProgress();
  ASSERT_EQ(
      Thumbnail(host, GetParam(), rawtest::FileBytes({640, 480, 3, 8}), FormatCode::RAW, 100, 100),
      ResultCode::RCOK);
  for (const host::ProgressReport& r : host.reports()) {
    EXPECT_EQ(r.total, 480u);
    EXPECT_EQ(r.message, "loading...");
  }
  // Reports come every 120 rows of the 480 in the source, although the thumbnail has only 75.
  EXPECT_EQ(test::Currents(host), (std::vector<int32_t>{-1, 1, 121, 241, 361, -2}));
}

}  // namespace
