// LoadImageThumbnail on Netpbm files, through the module as a host calls it.
#include <gtest/gtest.h>

#include <cstring>

#include "support/controlled_host.h"
#include "support/host_checks.h"
#include "support/module_fixture.h"
#include "support/peer_fixtures.h"
#include "support/stream_fixture.h"
#include "support/test_heap.h"
#include "thumbnail/thumb_scaler.h"

namespace {

using test::Bytes;
using test::Input;
using test::TheModule;

// Size and pixels stay zero and empty unless the call succeeded with exactly one image, so a test
// should check result first.
struct Thumbnail {
  ResultCode result;
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// The caller supplies the host, so that it can arrange failures or cancelling beforehand and read
// counters and reports afterwards. The pixels are copied out as 32-bit words with no gap between
// rows.
Thumbnail MakeThumbnail(test::ControlledHost& host, Input input, const Bytes& bytes,
                        int32_t boxWidth, int32_t boxHeight) {
  test::InputOver over(input, bytes, host);
  host.WantThumbnail(boxWidth, boxHeight);
  Thumbnail t;
  t.result = host.Thumbnail(TheModule(), over.path(), FormatCode::PPM);
  if (t.result == ResultCode::RCOK && host.imageCount() == 1) {
    const Image& image = *host.image(0);
    t.width = image.width;
    t.height = image.height;
    const auto* p = static_cast<const uint32_t*>(image.pixels);
    t.pixels.assign(p, p + size_t(image.width) * image.height);
  }
  return t;
}

// The thumbnail of known pixels, made by the scaler from 32-bit rows: what the module must give
// for a file that decodes to these pixels.
Thumbnail Reference(const Bytes& bgra, int32_t width, int32_t height, int32_t boxWidth,
                    int32_t boxHeight) {
  test::ControlledHost host;
  // The scaler is driven here without a call into the module, so the current host is set by hand.
  // Being declared before the scaler, it is destroyed after it and covers the callbacks made by
  // its destructor.
  host::HostContext::Current serving(&host);
  ThumbScaler scaler(PixelCallbacksOf(host.context), boxWidth, boxHeight, width, height, 32, false,
                     nullptr);
  EXPECT_TRUE(scaler.ready());
  for (int32_t y = 0; y < height; ++y) {
    // WantRow is asked once for every source row, in order from the top, and a row it declines is
    // skipped. Rows of bgra are width * 4 bytes with no padding.
    if (scaler.WantRow()) scaler.PushRow(&bgra[size_t(y) * width * 4]);
  }
  Thumbnail t{ResultCode::RCOK, scaler.outWidth(), scaler.outHeight(), {}};
  const auto* pixels = static_cast<const uint32_t*>(scaler.Finish().get());
  t.pixels.assign(pixels, pixels + size_t(t.width) * t.height);
  return t;
}

Bytes MakeP6(int width, int height) {
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  Bytes bytes = test::ToBytes(header);
  bytes.reserve(bytes.size() + size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // P6 stores red, green, blue. Each is cut to a byte, so red starts again from x = 86, where
      // 258 becomes 2.
      bytes.push_back(uint8_t(x * 3));
      bytes.push_back(uint8_t(y * 5));
      bytes.push_back(uint8_t(x ^ y));
    }
  }
  return bytes;
}

using test::Currents;

class Thumbnails : public testing::TestWithParam<Input> {};

INSTANTIATE_TEST_SUITE_P(Streams, Thumbnails, test::BothInputs(), test::InputTestName);

TEST_P(Thumbnails, PeerFilesInBoxesSmallerEqualAndLarger) {
  for (const test::PeerFixture& f : test::PeerFixtures()) {
    struct Box {
      int32_t width, height;
    };
    // Halving a side of one pixel would give 0, so the small box is held at 1 or more.
    const Box boxes[] = {{std::max(1, f.width / 2), std::max(1, f.height / 2)},
                         {f.width, f.height},
                         {f.width * 3, f.height * 3}};
    for (Box box : boxes) {
      SCOPED_TRACE(f.name + " in " + std::to_string(box.width) + "x" + std::to_string(box.height));
      test::ControlledHost host;
      Thumbnail got = MakeThumbnail(host, GetParam(), f.bytes(), box.width, box.height);
      ASSERT_EQ(got.result, ResultCode::RCOK);
      // The reference works on a host of its own, so its allocations do not disturb the counters
      // checked below.
      Thumbnail expected = Reference(f.pixels(), f.width, f.height, box.width, box.height);
      EXPECT_EQ(got.width, expected.width);
      EXPECT_EQ(got.height, expected.height);
      EXPECT_EQ(got.pixels, expected.pixels);
      // The one buffer left is the thumbnail itself; anything else taken from the host must have
      // been returned.
      EXPECT_EQ(host.livePixelBuffers(), 1u);
      EXPECT_EQ(host.counters().freePixelsNull, 1) << "the scaler gives back null at the end";
    }
  }
}

TEST_P(Thumbnails, SmallSourcePassesThroughUnscaled) {
  test::ControlledHost host;
  Bytes p6 = MakeP6(50, 40);
  Thumbnail t = MakeThumbnail(host, GetParam(), p6, 100, 100);
  ASSERT_EQ(t.result, ResultCode::RCOK);
  EXPECT_EQ(t.width, 50);
  // This is the pixel at x = 41, y = 1: red 123, green 5 and blue 41 ^ 1 = 40, so 0xFF7B0528.
  // Three different values would expose swapped channels, and a row other than 0 a wrong stride.
  EXPECT_EQ(t.height, 40);
  EXPECT_EQ(t.pixels[41 * 1 + 50 * 1],
            0xFF000000u | uint32_t(uint8_t(41 * 3)) << 16 | 5 << 8 | uint8_t(41 ^ 1));
  const Image& image = *host.image(0);
  EXPECT_EQ(image.depth, 32);
  // The pixels came from the host's allocator, so the image must not claim them as its own.
  EXPECT_EQ(image.ownsPixels, 0);
  EXPECT_EQ(image.xResolution, 72.0);
}

TEST_P(Thumbnails, FitsTheBoxAndReportsOnTheSourceArea) {
  test::ControlledHost host;
  host.EnableProgress();
  Thumbnail t = MakeThumbnail(host, GetParam(), MakeP6(1000, 800), 100, 100);
  ASSERT_EQ(t.result, ResultCode::RCOK);
  // The wider side decides: 1000 into 100 is a factor of 10, which makes the 800 rows 80.
  EXPECT_EQ(t.width, 100);
  EXPECT_EQ(t.height, 80);
  // The pacing of a 1000 x 800 source: s = 7 reports, a step of 114 rows.
  std::vector<int32_t> expected = {-1};
  // The loop yields 1, 115, 229 and so on up to 685 and 799, which are source rows counted from 1.
  for (int32_t row = 1; row <= 800; row += 114)
    expected.push_back(row);
  expected.push_back(-2);
  EXPECT_EQ(Currents(host), expected);
  for (const host::ProgressReport& r : host.reports()) {
    // The total is the source's 800 rows, not the thumbnail's 80.
    EXPECT_EQ(r.total, 800u);
    EXPECT_EQ(r.message, "loading...");
  }
}

TEST_P(Thumbnails, FailureTable) {
  Bytes p6 = MakeP6(640, 480);
  Bytes oneRowShort(p6.begin(), p6.end() - 640 * 3);
  // Cut within row 300: the rows before it are sought over, and the file fails at that row.
  const size_t header = p6.size() - size_t{640} * 3 * 480;
  Bytes cutInRow300(p6.begin(),
                    p6.begin() + static_cast<std::ptrdiff_t>(header + 640 * 3 * 300 + 7));
  struct Case {
    const char* name;
    Bytes bytes;
    int failAllocAt;
    int cancelAt;
    ResultCode result;
    std::vector<int32_t> reports;
  };
  // With 480 rows the reports are 120 apart. The cut at row 300 therefore shows 241 but not 361,
  // while the file lacking only its last row shows both. BADI ends without a -2, but a cancel
  // sends one. In the last case the file's row of 1800000000 bytes is below 2^31 and the converted
  // one of 2400000000 is not.
  const Case cases[] = {
      {"header not parsed", test::ToBytes("P6 1\n"), 0, 0, ResultCode::BADI, {}},
      {"width 0", test::ToBytes("P5 0 5 255\n"), 0, 0, ResultCode::BADI, {}},
      {"height 0", test::ToBytes("P5 5 0 255\n"), 0, 0, ResultCode::BADI, {}},
      {"no thumbnail pixels", p6, 1, 0, ResultCode::OMEM, {}},
      {"one row short", oneRowShort, 0, 0, ResultCode::BADI, {-1, 1, 121, 241, 361}},
      {"cut within row 300", cutInRow300, 0, 0, ResultCode::BADI, {-1, 1, 121, 241}},
      {"a short file cancelled before its end",
       cutInRow300,
       0,
       3,
       ResultCode::USRA,
       {-1, 1, 121, -2}},
      {"cancelled", p6, 0, 3, ResultCode::USRA, {-1, 1, 121, -2}},
      {"converted row too large",
       test::ToBytes("P6\n600000000 1\n255\n"),
       0,
       0,
       ResultCode::OMEM,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ControlledHost host;
    host.EnableProgress();
    // A 0 in the table means that no allocation is refused and no report cancels.
    host.FailAllocPixelsAt(c.failAllocAt);
    host.CancelAtReport(c.cancelAt);
    host.LimitPixelBytes(1 << 24);
    EXPECT_EQ(MakeThumbnail(host, GetParam(), c.bytes, 160, 160).result, c.result);
    // An empty list also proves the order: header errors and refused memory must come up before
    // the first report.
    EXPECT_EQ(Currents(host), c.reports);
    EXPECT_EQ(host.imageCount(), 0u);
    // Whatever stage the call failed at, pixels already obtained have to go back to the host.
    EXPECT_EQ(host.livePixelBuffers(), 0u);
  }
}

TEST_P(Thumbnails, HugeRowsOfAShortFileOverrunNothing) {
  // Rows of 200000000 pixels fit below 2^31 bytes: the buffers may be had, and the missing
  // raster then fails; in a 32-bit process the heap may refuse them first.
  test::ControlledHost host;
  // A file row takes 600000000 bytes and a converted one 800000000. Which result comes depends on
  // whether the heap grants them, so both are accepted, but neither may leave an image or a buffer
  // behind.
  ResultCode result =
      MakeThumbnail(host, GetParam(), test::ToBytes("P6\n200000000 1\n255\n"), 160, 160).result;
  EXPECT_TRUE(result == ResultCode::BADI || result == ResultCode::OMEM);
  EXPECT_EQ(host.imageCount(), 0u);
  EXPECT_EQ(host.livePixelBuffers(), 0u);
}

TEST_P(Thumbnails, TextRasterEndingWithItsLastNumberIsWhole) {
  test::ControlledHost host;
  // No white space follows the last 255, so the end of input has to finish that number instead of
  // making the raster count as short.
  Thumbnail t =
      MakeThumbnail(host, GetParam(), test::ToBytes("P3 2 1 255\n255 0 0 0 0 255"), 10, 10);
  ASSERT_EQ(t.result, ResultCode::RCOK);
  EXPECT_EQ(t.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));
}

TEST_P(Thumbnails, BitmapDigitsOtherThanZeroAreBlack) {
  test::ControlledHost host;
  Thumbnail t = MakeThumbnail(host, GetParam(), test::ToBytes("P1 4 1\n0 1 2 9\n"), 10, 10);
  ASSERT_EQ(t.result, ResultCode::RCOK);
  // In a PBM 0 is white and 1 is black; 2 and 9 come out like 1.
  EXPECT_EQ(t.pixels, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000}));
}

TEST(ThumbnailMemory, BoundedWhateverTheSourceSize) {
  // The module's heap and the host's pixels at their peak, for a small and a large source into
  // the same box: one source row, one converted row and the thumbnail, not the picture.
  size_t peaks[2];
  // Both sizes are 4 to 3, so both give a 160 x 120 thumbnail and the host's pixel peak is the
  // same 76800 bytes. Only what depends on the source can differ.
  const int sizes[2][2] = {{2000, 1500}, {8000, 6000}};
  for (int i = 0; i < 2; ++i) {
    Bytes p6 = MakeP6(sizes[i][0], sizes[i][1]);
    test::ControlledHost host;
    host.UseMemoryInput(p6.data(), static_cast<uint32_t>(p6.size()));
    host.WantThumbnail(160, 160);
    // Reset after the file is built: the larger one holds 144000000 bytes of raster, which must
    // not count towards a peak held below 200 KiB.
    test::ResetHeapPeak();
    ASSERT_EQ(host.Thumbnail(TheModule(), "", FormatCode::PPM), ResultCode::RCOK);
    EXPECT_EQ(host.peakPixelBytes(), 160u * 120 * 4);
    peaks[i] = test::HeapPeakSinceReset();
    std::printf("thumbnail of %d x %d: host pixels %llu bytes, heap peak %zu bytes%s\n",
                sizes[i][0], sizes[i][1], static_cast<unsigned long long>(host.peakPixelBytes()),
                peaks[i], test::HeapSeesTheModule() ? "" : " (module heap not seen here)");
  }
  // Where the test's heap does not see the module's allocations the peaks say nothing about it, so
  // they are printed but not judged.
  if (test::HeapSeesTheModule()) {
    // Rows of 8000 pixels: 24000 bytes in the file's layout and 32000 converted, plus the
    // host's bookkeeping and the thumbnail's copy in this test.
    EXPECT_LT(peaks[1], 200u * 1024);
    // One file row and one converted row take 14000 bytes at width 2000 and 56000 at width 8000.
    // The growth of 42000 fits in 64 KiB, whereas keeping the whole picture would exceed it many
    // times over.
    EXPECT_LT(peaks[1], peaks[0] + 64 * 1024) << "grows with the row, not the picture";
  }
}

}  // namespace
