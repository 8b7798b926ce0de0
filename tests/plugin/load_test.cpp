// LoadImageData on Netpbm files, through the module as a host calls it.
#include <gtest/gtest.h>

#include <cstring>

#include "support/host_checks.h"
#include "support/module_fixture.h"
#include "support/peer_fixtures.h"
#include "support/stream_fixture.h"

namespace {

using test::Bytes;
using test::Input;
using test::TheModule;

// A binary P6 of width x height whose pixel (x, y) is (x, y, x + y) modulo 256.
Bytes MakeP6(int width, int height) {
  // For 640 x 480 this header is 15 bytes long: 3 for the magic line, 7 for the sizes and 5 for
  // the rest. FailureTable counts on that figure when it cuts the file inside a row.
  std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  Bytes bytes = test::ToBytes(header);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bytes.push_back(uint8_t(x));
      bytes.push_back(uint8_t(y));
      bytes.push_back(uint8_t(x + y));
    }
  }
  return bytes;
}

// The value the loader should store for a MakeP6 pixel: an opaque top byte, then red, green and
// blue. Each channel is cut to 8 bits before its shift, so it cannot spill into its neighbour:
// (639, 239) gives 127, 239 and 110, that is 0xFF7FEF6E.
uint32_t P6Pixel(int x, int y) {
  return 0xFF000000u | uint32_t(uint8_t(x)) << 16 | uint32_t(uint8_t(y)) << 8 | uint8_t(x + y);
}

using test::Currents;

// The input lives only for this call, so callers examine the host after the stream is gone.
// Progress, fills, limits and cancels must be set on the host beforehand.
ResultCode Load(host::HostContext& host, Input input, const Bytes& bytes) {
  test::InputOver over(input, bytes, host);
  return host.Load(TheModule(), over.path(), FormatCode::PPM);
}

class Loading : public testing::TestWithParam<Input> {};

INSTANTIATE_TEST_SUITE_P(Streams, Loading, test::BothInputs(), test::InputTestName);

TEST_P(Loading, PeerFilesDecodeToTheirPixels) {
  for (const test::PeerFixture& f : test::PeerFixtures()) {
    SCOPED_TRACE(f.name);
    host::HostContext host;
    // A byte the loader leaves unwritten keeps this fill, so it shows up in the comparison unless
    // 0xA5 is the value expected there.
    host.FillPixels(0xA5);
    ASSERT_EQ(Load(host, GetParam(), f.bytes()), ResultCode::RCOK);
    ASSERT_EQ(host.imageCount(), 1u);
    const Image& image = *host.image(0);
    EXPECT_EQ(image.depth, 32);
    EXPECT_EQ(image.width, f.width);
    EXPECT_EQ(image.height, f.height);
    Bytes expected = f.pixels();
    // Must hold before memcmp, which takes its length from the expected bytes and would otherwise
    // read past the image's pixels.
    ASSERT_EQ(expected.size(), size_t(f.width) * f.height * 4);
    EXPECT_EQ(std::memcmp(image.pixels, expected.data(), expected.size()), 0);
    // After a success the one free call passes null, because the buffer now belongs with the
    // image; a cancelled load frees the real buffer instead.
    EXPECT_EQ(host.counters().freePixelsNull, 1);
    EXPECT_EQ(host.counters().freePixels, 0);
    EXPECT_EQ(host.livePixelBuffers(), 1u) << "the image's pixels stay the host's";
  }
}

TEST_P(Loading, ImageRefersToTheHostBuffer) {
  host::HostContext host;
  ASSERT_EQ(Load(host, GetParam(), MakeP6(5, 4)), ResultCode::RCOK);
  const Image& image = *host.image(0);
  EXPECT_EQ(host.pixelBuffers().count(image.pixels), 1u);
  EXPECT_EQ(image.ownsPixels, 0);
  EXPECT_EQ(image.xResolution, 72.0);
  EXPECT_EQ(image.yResolution, 72.0);
  EXPECT_EQ(image.paletteBlock.alignRows, 1);
  EXPECT_EQ(image.paletteBlock.dither, 1);
  EXPECT_EQ(image.paletteBlock.paletteSize, 256);
  EXPECT_EQ(image.hostWord1, -1);
  EXPECT_EQ(image.hostWord2, 10);
  EXPECT_EQ(image.infoText.length(), 0u);
  EXPECT_EQ(image.extraBytes.count, 0u);
  const uint32_t* pixels = static_cast<const uint32_t*>(image.pixels);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x)
      ASSERT_EQ(pixels[y * 5 + x], P6Pixel(x, y));
  }
}

TEST_P(Loading, ProgressIsPacedOnTheArea) {
  host::HostContext host;
  host.EnableProgress();
  ASSERT_EQ(Load(host, GetParam(), MakeP6(640, 480)), ResultCode::RCOK);
  // Reports fall 120 rows apart and count rows from 1, between an opening -1 and a closing -2.
  EXPECT_EQ(Currents(host), (std::vector<int32_t>{-1, 1, 121, 241, 361, -2}));
  for (const host::ProgressReport& r : host.reports()) {
    EXPECT_EQ(r.total, 480u);
    EXPECT_EQ(r.message, "loading...");
    EXPECT_EQ(r.context, &host);
    EXPECT_EQ(r.enabled, 1);
  }
}

TEST_P(Loading, NoReportsWithoutProgressOrBelowTheThreshold) {
  host::HostContext quiet;
  ASSERT_EQ(Load(quiet, GetParam(), MakeP6(640, 480)), ResultCode::RCOK);
  EXPECT_EQ(quiet.counters().progress, 0);
  // Progress is on here, but 90000 pixels are too few for a report; the 307200 of 640 x 480 are
  // enough.
  host::HostContext small;
  small.EnableProgress();
  ASSERT_EQ(Load(small, GetParam(), MakeP6(300, 300)), ResultCode::RCOK);
  EXPECT_EQ(small.counters().progress, 0);
}

TEST_P(Loading, CancelStopsBeforeTheRowAndStillCloses) {
  host::HostContext host;
  host.EnableProgress();
  host.FillPixels(0xA5);
  host.CancelAtReport(4);  // -1, 1, 121, then 241: before row 240
  // Without this flag the checks inside the callback would pass unnoticed if report 241 never
  // came.
  bool checked = false;
  host.OnReport([&](const ProgressInfo& info) {
    if (info.current != 241) return true;
    // Rows 0 to 239 are decoded, row 240 not yet.
    const auto* pixels = static_cast<const uint32_t*>(host.pixelBuffers().begin()->first);
    EXPECT_EQ(pixels[239 * 640 + 639], P6Pixel(639, 239));
    EXPECT_EQ(pixels[240 * 640], 0xA5A5A5A5u);
    checked = true;
    return true;
  });
  EXPECT_EQ(Load(host, GetParam(), MakeP6(640, 480)), ResultCode::USRA);
  EXPECT_TRUE(checked);
  // A cancel still sends the closing -2, unlike a load that fails on its data, whose reports just
  // stop (see FailureTable).
  EXPECT_EQ(Currents(host), (std::vector<int32_t>{-1, 1, 121, 241, -2}));
  EXPECT_EQ(host.imageCount(), 0u);
  EXPECT_EQ(host.livePixelBuffers(), 0u);
  EXPECT_EQ(host.counters().freePixels, 1);
  EXPECT_EQ(host.counters().freePixelsNull, 0);
}

TEST_P(Loading, FailureTable) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool progress;
    int failAllocAt;
    ResultCode result;
    int allocCalls;
    std::vector<int32_t> reports;
  };
  Bytes p6 = MakeP6(640, 480);
  // 15 header bytes, 300 rows of 1920 and 100 bytes more make 576115, so the data ends inside row
  // 300: after report 241 and before 361.
  Bytes cutInRow300(p6.begin(), p6.begin() + 15 + 300 * 640 * 3 + 100);
  // Half the rows of a 100 x 100 picture, which is too small to be paced: the failure must come
  // without reports although progress is on.
  Bytes p5 = test::ToBytes("P5 100 100 255\n");
  p5.resize(p5.size() + 50 * 100, 7);
  const Case cases[] = {
      {"header not parsed", test::ToBytes("P9 1 1 255\n"), true, 0, ResultCode::BADI, 0, {}},
      {"AllocPixels null", p6, true, 1, ResultCode::OMEM, 1, {}},
      {"short data below the threshold", p5, true, 0, ResultCode::BADI, 1, {}},
      {"short data in row 300", cutInRow300, true, 0, ResultCode::BADI, 1, {-1, 1, 121, 241}},
      {"bad sample", test::ToBytes("P2 2 2 255\n1 2 3 x\n"), true, 0, ResultCode::BADI, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::HostContext host;
    if (c.progress) host.EnableProgress();
    // 0 refuses no request, and 1 refuses the first. The refused case expects no reports, so the
    // buffer is requested before the opening -1.
    host.FailAllocPixelsAt(c.failAllocAt);
    EXPECT_EQ(Load(host, GetParam(), c.bytes), c.result);
    EXPECT_EQ(Currents(host), c.reports);
    test::ExpectNothingLeft(host, c.allocCalls);
  }
}

TEST_P(Loading, SizesA32BitProcessCannotHoldAreRefusedBeforeAsking) {
  // Sizes count as four bytes a pixel whatever the file stores: 23171 x 23171 needs 2147580964
  // bytes, just over 2^31, and the one-pixel-wide bitmap about 8.6 billion.
  for (const char* header : {"P6 65536 32768 255\n", "P6 2147483647 1 255\n",
                             "P5 23171 23171 255\n", "P4 1 2147483647\n"}) {
    host::HostContext host;
    EXPECT_EQ(Load(host, GetParam(), test::ToBytes(header)), ResultCode::OMEM) << header;
    EXPECT_EQ(host.counters().allocPixels, 0) << header;
  }
  // Just below 2^31 bytes the host is asked (and here refuses).
  host::HostContext host;
  host.LimitPixelBytes(1 << 20);
  EXPECT_EQ(Load(host, GetParam(), test::ToBytes("P5 23170 23170 255\n")), ResultCode::OMEM);
  // Both refusals return OMEM, so this count is what tells them apart: 23170 x 23170 needs
  // 2147395600 bytes, which still fits below 2^31 and reaches the host.
  EXPECT_EQ(host.counters().allocPixels, 1);
  EXPECT_EQ(host.counters().freePixelsNull, 1);
}

// A zero side makes the buffer size zero, so even 2147483647 rows pass the size limit. The bitmap
// header has no maximum and may end with the file.
TEST_P(Loading, EmptyImagesLoad) {
  struct Case {
    const char* file;
    int32_t width, height;
  };
  for (Case c : {Case{"P1 0 0", 0, 0}, Case{"P5 0 3 255\n", 0, 3}, Case{"P6 4 0 255\n", 4, 0},
                 Case{"P2 0 2147483647 255\n", 0, 2147483647}}) {
    host::HostContext host;
    ASSERT_EQ(Load(host, GetParam(), test::ToBytes(c.file)), ResultCode::RCOK) << c.file;
    ASSERT_EQ(host.imageCount(), 1u);
    EXPECT_EQ(host.image(0)->width, c.width);
    EXPECT_EQ(host.image(0)->height, c.height);
  }
}

TEST_P(Loading, EveryTruncationEndsCleanly) {
  for (const test::PeerFixture& f : test::PeerFixtures()) {
    if (f.name.find("7x3") == std::string::npos) continue;  // one size of every writer
    Bytes whole = f.bytes();
    for (size_t length = 1; length < whole.size(); ++length) {
      host::HostContext host;
      ResultCode result = Load(host, GetParam(), Bytes(whole.begin(), whole.begin() + length));
      ASSERT_TRUE(result == ResultCode::BADI || result == ResultCode::RCOK)
          << f.name << " cut at " << length;
      // Only text rasters can end early and still be whole: their last number may be cut.
      if (result == ResultCode::RCOK) {
        ASSERT_NE(f.name.find("plain"), std::string::npos) << f.name << " cut at " << length;
      }
      // Holds for either result: one buffer with one image after a success, none of either after a
      // failure.
      ASSERT_EQ(host.livePixelBuffers(), host.imageCount());
    }
  }
}

}  // namespace
