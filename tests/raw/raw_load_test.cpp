// LoadImageData on RAW files, through the module as a host calls it: every layout against
// pixels computed in the test, the guess, short files, the failures and what they leave.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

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

// Passing null options makes the module guess the layout from the length. The InputOver object
// stays alive across the call, since it provides the path and sets the host up for a file or a
// memory block.
ResultCode Load(test::ControlledHost& host, Input input, const Bytes& bytes,
                pix::BaseFormatDesc* options) {
  test::InputOver over(input, bytes, host);
  return host.Load(TheModule(), over.path(), FormatCode::RAW, options);
}

using test::Currents;

// The loaded image against what the layout's file cut to length must give; nothing leaked.
void ExpectLoads(test::ControlledHost& host, ResultCode result, const Layout& layout,
                 uint64_t length) {
  const int32_t depth = layout.ImageDepth();
  rawtest::Decoded expected = rawtest::Expected(layout, length, depth);
  // A fatal check here leaves only this helper, not the test that called it. Callers that loop
  // over many inputs have to ask HasFatalFailure themselves.
  ASSERT_EQ(result, expected.result);
  // Covers success and failure alike: one live buffer for the one image, or none of either.
  EXPECT_EQ(host.livePixelBuffers(), host.imageCount()) << "every other buffer is given back";
  EXPECT_EQ(host.counters().unknownFrees, 0);
  if (result != ResultCode::RCOK) {
    EXPECT_EQ(host.imageCount(), 0u);
    return;
  }
  ASSERT_EQ(host.imageCount(), 1u);
  const Image& image = *host.image(0);
  EXPECT_EQ(image.depth, depth);
  EXPECT_EQ(image.width, layout.width);
  EXPECT_EQ(image.height, layout.height);
  EXPECT_EQ(image.ownsPixels, 0);
  EXPECT_EQ(image.paletteBlock.alignRows, 1);
  EXPECT_EQ(image.xResolution, 72.0);
  EXPECT_EQ(host.pixelBuffers().count(image.pixels), 1u) << "the host's own buffer";
  const auto* pixels = static_cast<const uint8_t*>(image.pixels);
  // The expected bytes include the padding of each row to 4 bytes, so the padding is checked
  // together with the pixels.
  ASSERT_EQ(Bytes(pixels, pixels + expected.pixels.size()), expected.pixels);
}

// Each test of this suite runs once for every kind of input, so reading from a file and from
// memory must give the same results.
class RawLoading : public testing::TestWithParam<Input> {};

INSTANTIATE_TEST_SUITE_P(Streams, RawLoading, test::BothInputs(), test::InputTestName);

TEST_P(RawLoading, EveryLayoutLoadsToItsPixels) {
  struct Placement {
    int32_t header, padding;
  };
  for (int32_t channels : {1, 3, 4}) {
    for (int32_t bits : {8, 16}) {
      for (bool littleEndian : {true, false}) {
        for (int32_t order : {0, 1, 2, 3}) {
          for (bool planar : {false, true}) {
            // The second placement starts the samples at the odd offset 7 and puts 3 bytes between
            // rows, so 16-bit samples are not aligned in the file.
            for (Placement at : {Placement{0, 0}, Placement{7, 3}}) {
              // Five pixels: 24-bit image rows of 15 bytes are padded to 16.
              Layout layout{5,     3,      channels,  bits,      littleEndian,
                            order, planar, at.header, at.padding};
              SCOPED_TRACE(layout.Name());
              test::ControlledHost host;
              // Fills the host's buffers with a value other than 0, so that bytes the load forgets
              // to write do not pass for black or for cleared padding.
              host.FillPixels(0xA5);
              pix::RAWLoadDesc options = rawtest::Options(layout);
              Bytes file = rawtest::FileBytes(layout);
              ExpectLoads(host, Load(host, GetParam(), file, &options), layout, file.size());
            }
          }
        }
      }
    }
  }
}

TEST_P(RawLoading, GuessedLayoutsLoadWithoutOptions) {
  // Interleaved, red first, low byte first: what a file without options is taken to be.
  for (Layout layout : {Layout{640, 480, 3, 8}, Layout{640, 480, 1, 8}, Layout{640, 480, 1, 16},
                        Layout{320, 200, 4, 8}, Layout{320, 200, 4, 16}}) {
    SCOPED_TRACE(layout.Name());
    test::ControlledHost host;
    host.FillPixels(0xA5);
    Bytes file = rawtest::FileBytes(layout);
    ExpectLoads(host, Load(host, GetParam(), file, nullptr), layout, file.size());
  }
}

TEST_P(RawLoading, EveryPrefixOfAFileLoadsWhatItHolds) {
  const Layout layouts[] = {
      {4, 3, 3, 8, true, 0, false, 5, 2},  // header and padding: cuts in both
      {3, 3, 1, 16, false, 0, false, 0, 0},
      {3, 2, 4, 16, false, 1, true, 3, 2},
      {4, 2, 3, 8, true, 0, true, 0, 0},
  };
  // The first layout takes 5 + 3 x (12 + 2) = 47 bytes. Cut at 16, its first row is incomplete and
  // the result is BADI; cut at 19, row 0 is there with its padding and loads, and the other two
  // rows are 0.
  for (const Layout& layout : layouts) {
    const Bytes whole = rawtest::FileBytes(layout);
    // A memory block of 0 bytes names a file: only files can be empty.
    for (size_t length = GetParam() == Input::kFile ? 0 : 1; length <= whole.size(); ++length) {
      SCOPED_TRACE(layout.Name() + " cut at " + std::to_string(length));
      test::ControlledHost host;
      host.FillPixels(0xA5);
      pix::RAWLoadDesc options = rawtest::Options(layout);
      ResultCode result =
          Load(host, GetParam(), Bytes(whole.begin(), whole.begin() + length), &options);
      ExpectLoads(host, result, layout, length);
      // Stops at the first length that fails fatally instead of repeating much the same failure
      // for every longer prefix.
      if (HasFatalFailure()) return;
    }
  }
}

TEST_P(RawLoading, ProgressIsPacedOnTheArea) {
  Layout layout{640, 480, 3, 8};
  test::ControlledHost host;
  host.EnableProgress();
  pix::RAWLoadDesc options = rawtest::Options(layout);
  ASSERT_EQ(Load(host, GetParam(), rawtest::FileBytes(layout), &options), ResultCode::RCOK);
  // The numbers are rows counted from 1, reported every 120 rows, which is 76800 pixels at this
  // width. Row 480 gets no report of its own; the closing -2 follows directly.
  EXPECT_EQ(Currents(host), (std::vector<int32_t>{-1, 1, 121, 241, 361, -2}));
  for (const host::ProgressReport& r : host.reports()) {
    EXPECT_EQ(r.total, 480u);
    EXPECT_EQ(r.message, "loading...");
    EXPECT_EQ(r.context, &host);
  }
}

TEST_P(RawLoading, FailureTable) {
  struct Case {
    const char* name;
    Layout layout;
    // SIZE_MAX stands for the complete file. Any other length is filled with a constant byte,
    // which is enough because those cases fail before a row is decoded.
    size_t length;  // bytes of the layout's file given
    // Counted from 1; 0 lets every allocation succeed.
    int failAllocAt;
    bool cancelFirst;
    ResultCode result;
    int allocCalls;
    // Empty where the load fails before its first report. That includes a refused AllocPixels, so
    // the buffer is requested before the opening -1.
    std::vector<int32_t> reports;
  };
  const Layout large{640, 480, 3, 8};
  const size_t all = SIZE_MAX;
  // The two large cases test separate limits. 65536 x 32768 pixels of 4 bytes make 2^33 bytes of
  // image. 2^28 pixels of four 16-bit samples make a stored row of 2^31 bytes, although the image
  // itself, at 4 bytes per pixel, would need only 2^30.
  const Case cases[] = {
      {"12 bits per sample", {4, 4, 3, 12}, 48, 0, false, ResultCode::BADA, 0, {}},
      {"2 channels", {4, 4, 2, 8}, 32, 0, false, ResultCode::BADA, 0, {}},
      {"0 channels", {4, 4, 0, 8}, 32, 0, false, ResultCode::BADA, 0, {}},
      {"width 0", {0, 4, 3, 8}, 48, 0, false, ResultCode::BADA, 0, {}},
      {"negative height", {4, -1, 3, 8}, 48, 0, false, ResultCode::BADA, 0, {}},
      {"header before the start",
       {4, 4, 3, 8, true, 0, false, -1},
       48,
       0,
       false,
       ResultCode::BADI,
       0,
       {}},
      {"pixels 2^33 bytes", {65536, 32768, 4, 8}, 48, 0, false, ResultCode::OMEM, 0, {}},
      {"stored row 2^31 bytes", {1 << 28, 1, 4, 16}, 48, 0, false, ResultCode::OMEM, 0, {}},
      {"AllocPixels null", large, all, 1, false, ResultCode::OMEM, 1, {}},
      {"first row short", large, 640 * 3 - 1, 0, false, ResultCode::BADI, 1, {-1, 1, -2}},
      {"cancel at the first row", large, all, 0, true, ResultCode::USRA, 1, {-1, 1, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ControlledHost host;
    host.EnableProgress();
    host.FailAllocPixelsAt(c.failAllocAt);
    // The second report is the 1 sent before the first row, so the buffer already exists and has
    // to be given back.
    if (c.cancelFirst) host.CancelAtReport(2);
    Bytes file = c.length == all ? rawtest::FileBytes(c.layout) : Bytes(c.length, 9);
    pix::RAWLoadDesc options = rawtest::Options(c.layout);
    EXPECT_EQ(Load(host, GetParam(), file, &options), c.result);
    EXPECT_EQ(Currents(host), c.reports);
    test::ExpectNothingLeft(host, c.allocCalls);
  }
}

TEST_P(RawLoading, OptionsOfAnotherKindAreBada) {
  // Both objects carry the RAW format code, so only their type tells them apart from real load
  // options. The 921600 bytes would be guessed as 640 x 480 without options, which shows that the
  // refusal comes from the options.
  pix::PPMSave save(FormatCode::RAW);
  pix::BaseFormatDesc base(FormatCode::RAW);
  for (pix::BaseFormatDesc* options : {static_cast<pix::BaseFormatDesc*>(&save), &base}) {
    test::ControlledHost host;
    EXPECT_EQ(Load(host, GetParam(), Bytes(921600, 7), options), ResultCode::BADA);
    EXPECT_EQ(host.counters().allocPixels, 0);
  }
}

TEST(RawEmptyFile, LoadAndThumbnailAreBadiInformationIsAnswered) {
  const std::string path = test::ScratchPath("empty.raw");
  test::WriteFile(path, {});
  test::ControlledHost host;
  EXPECT_EQ(host.Load(TheModule(), path, FormatCode::RAW), ResultCode::BADI);
  host.WantThumbnail(100, 100);
  EXPECT_EQ(host.Thumbnail(TheModule(), path, FormatCode::RAW), ResultCode::BADI);
  EXPECT_EQ(host.counters().allocPixels, 0);
  std::unique_ptr<pix::ImageInfo> info;
  // A query for information succeeds on the same empty file and answers with zeros, where loading
  // and thumbnails report BADI.
  ASSERT_EQ(host.FileInfo(TheModule(), path, FormatCode::RAW, &info), ResultCode::RCOK);
  EXPECT_EQ(info->width, 0);
  EXPECT_EQ(info->height, 0);
  EXPECT_EQ(info->fileSize, 0u);
}

TEST(RawLargeFile, RowsAndPlanesPastTwoAndFourGiBLoad) {
  // Paddings of a GiB and more put the planes, or the rows, of small pictures across 2^31 and
  // 2^32 bytes and beyond; the files are sparse.
  const int32_t gib = 1 << 30;
  // In the first layout each plane takes 2 x (4 + 2^30) bytes, so plane 1 starts at 2^31 + 108 and
  // plane 2 at 2^32 + 116. In the second the rows of 32 bytes lie 2^31 - 1 apart: they start at
  // 2^31 - 16, 2^32 - 17 and 6 GiB - 18, so the first two straddle the boundaries.
  for (Layout layout : {
           // Planes 1 and 2 start just past 2^31 and 2^32.
           Layout{4, 2, 3, 8, true, 0, true, 100, gib},
           // Row 0 spans 2^31, row 1 spans 2^32, row 2 starts near 6 GiB.
           Layout{4, 3, 4, 16, false, 3, false, INT32_MAX - 15, INT32_MAX - 32},
       }) {
    SCOPED_TRACE(layout.Name());
    const std::string path = test::ScratchPath("large.raw");
    const uint64_t length = rawtest::WriteSparseFile(path, layout);
    test::ControlledHost host;
    pix::RAWLoadDesc options = rawtest::Options(layout);
    ExpectLoads(host, host.Load(TheModule(), path, FormatCode::RAW, &options), layout, length);
  }
}

TEST(RawLongFile, TheSquareOfAGuessTooLargeToHoldIsRefusedBeforeAsking) {
  // 10^9 bytes are guessed as 31622 x 31622 pixels of 3 bytes: 3 GB of pixels. The file is
  // sparse, so it costs no disk.
  const std::string path = test::ScratchPath("long.raw");
  test::WriteFile(path, {});
  std::filesystem::resize_file(path, 1000000000);
  test::ControlledHost host;
  // The side is the root of the length itself, not of a third of it. 31622 x 31622 x 3 is
  // 2999852652 bytes, more than a signed 32-bit size can hold.
  EXPECT_EQ(host.Load(TheModule(), path, FormatCode::RAW), ResultCode::OMEM);
  EXPECT_EQ(host.counters().allocPixels, 0);
}

}  // namespace
