/*
 * Drives ThumbScaler through the cycle its callers use and checks the size, the rows chosen, the
 * pixels written and what happens to the host's buffer. A test builds a Scaler on the fixture's
 * controlled host, Drive asks WantRow once per source row and pushes the rows it accepts, and Take
 * calls Finish and copies the result out. The host is shared by all scalers of one test, so its
 * counters add up until ClearRecords. Failures are injected from two sides: the host can refuse
 * pixels, and a file-wide flag makes the replaced nothrow operator new refuse memory.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "host/host_context.h"
#include "tests/support/controlled_host.h"
#include "thumbnail/thumb_scaler.h"

namespace {

// Set by a test just before the allocation that is to fail. The replaced operator below is global
// to the test program, so while the flag is set it hits whichever nothrow allocation comes first.
bool failNextNothrowNew = false;

}  // namespace

// The scaler takes its row buffer from the nothrow operator new; tests can make one such
// allocation fail.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  // One shot: the flag is cleared before the null is returned, so the allocation after it succeeds
  // again.
  if (failNextNothrowNew) {
    failNextNothrowNew = false;
    return nullptr;
  }
  // Memory comes from the ordinary operator new, so the ordinary operator delete can free it. The
  // exception has to be caught here, because one leaving a noexcept function ends the program.
  try {
    return ::operator new(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// The colour tables the Netpbm flows give: black and white (zero beyond), and a grey ramp.
std::vector<uint32_t> BlackWhite() {
  std::vector<uint32_t> palette(256, 0);
  palette[0] = kWhite;
  palette[1] = kBlack;
  return palette;
}

std::vector<uint32_t> GreyRamp() {
  std::vector<uint32_t> palette(256);
  // Multiplying by 0x010101 copies the index into the three colour bytes: 0x80 gives 0x808080, and
  // with the alpha bits 0xFF808080. An index is at most 255, so no byte carries into the next.
  for (uint32_t i = 0; i < 256; ++i)
    palette[i] = 0xFF000000 | i * 0x010101;
  return palette;
}

// Bytes of one source row of width pixels at a depth code, exactly as many as it needs.
size_t RowBytes(int32_t depthCode, int32_t width) {
  // Widened before any arithmetic, so that 3 * w and 4 * w are computed in size_t. One-bit rows
  // round up to whole bytes: 10 pixels take (10 + 7) / 8 = 2.
  const auto w = static_cast<size_t>(width);
  switch (depthCode) {
    case 1:
      return (w + 7) / 8;
    case 8:
      return w;
    case 24:
      return 3 * w;
    default:
      return 4 * w;
  }
}

class ThumbScalerTest : public ::testing::Test {
 protected:
  // A scaler built with the host's callbacks serving it.
  struct Scaler {
    Scaler(test::ControlledHost& host, int32_t boxWidth, int32_t boxHeight, int32_t srcWidth,
           int32_t srcHeight, int32_t depth = 24, bool keepAlpha = false,
           const uint32_t* palette = nullptr)
        : serving(&host),
          scaler(PixelCallbacksOf(host.context), boxWidth, boxHeight, srcWidth, srcHeight, depth,
                 keepAlpha, palette) {}
    // Must stay declared before scaler. Members are built in this order and destroyed in reverse,
    // so the host is current both when the scaler asks for its pixels and when its destructor
    // gives them back.
    host::HostContext::Current serving;
    ThumbScaler scaler;
  };

  // Offers srcHeight rows from row(y); answers the rows taken.
  template <typename RowFn>
  std::vector<int32_t> Drive(ThumbScaler& scaler, int32_t srcHeight, RowFn row) {
    std::vector<int32_t> taken;
    for (int32_t y = 0; y < srcHeight; ++y) {
      // Asked exactly once for each source row, in order, because the scaler counts source rows by
      // these calls. A refused row is never generated, so row(y) runs only for the rows in taken.
      if (!scaler.WantRow()) continue;
      taken.push_back(y);
      const Bytes bytes = row(y);
      scaler.PushRow(bytes.data());
    }
    return taken;
  }

  // Finishes the thumbnail and copies it out; the buffer goes back to the host with the scaler.
  Pixels Take(ThumbScaler& scaler) {
    // Finish comes before the copy, since it completes rows that were never pushed. The copy is
    // needed because the scaler still owns the buffer, and pointers into it end with the scaler.
    const auto* pixels = static_cast<const uint32_t*>(scaler.Finish().get());
    return Pixels(pixels, pixels + static_cast<size_t>(scaler.outWidth()) * scaler.outHeight());
  }

  test::ControlledHost host;
};

TEST_F(ThumbScalerTest, TakesWholeRowsByTheSingleStep) {
  // 10 rows into 4 (step 2.5) take rows 0, 2, 5 and 7.
  Scaler s(host, 4, 4, 10, 10);
  EXPECT_FALSE(s.scaler.passThrough());
  const Bytes row(30, 0x40);
  // The positions are 0, 2.5, 5 and 7.5, and truncating them gives the rows listed.
  EXPECT_EQ(Drive(s.scaler, 10, [&](int32_t) { return row; }), std::vector<int32_t>({0, 2, 5, 7}));
  // No row past the source is wanted.
  EXPECT_FALSE(s.scaler.WantRow());
}

TEST_F(ThumbScalerTest, PicksRowsOfTheSameWidthWithoutNarrowing) {
  // 3 x 1000 in a 3 x 999 box: 999 of the rows, each copied as it is.
  Scaler s(host, 3, 999, 3, 1000, 32);
  ASSERT_EQ(s.scaler.outWidth(), 3);
  ASSERT_EQ(s.scaler.outHeight(), 999);
  EXPECT_FALSE(s.scaler.passThrough());
  // Each pixel of row y holds the number y, so an output pixel tells which source row it came
  // from. The rows stay below 1000, which leaves the top byte 0 for the scaler to replace with
  // opaque alpha.
  const auto rowOf = [](int32_t y) {
    Bytes bytes(12);
    for (size_t i = 0; i < bytes.size(); i += 4)
      std::memcpy(&bytes[i], &y, 4);
    return bytes;
  };
  const std::vector<int32_t> taken = Drive(s.scaler, 1000, rowOf);
  ASSERT_EQ(taken.size(), 999u);
  // The last position, 998 * 1000 / 999, is just under 999, so row 998 is taken and row 999 is the
  // one left out.
  EXPECT_EQ(taken[998], 998);
  const Pixels out = Take(s.scaler);
  for (size_t k = 0; k < taken.size(); ++k) {
    const uint32_t expected = kBlack | static_cast<uint32_t>(taken[k]);
    ASSERT_EQ(out[3 * k], expected) << k;
    ASSERT_EQ(out[3 * k + 2], expected) << k;
  }
}

TEST_F(ThumbScalerTest, SourceThatFitsIsPassedThrough) {
  for (auto [boxWidth, boxHeight, srcWidth, srcHeight] :
       {std::array<int32_t, 4>{100, 100, 50, 40}, {50, 40, 50, 40}}) {
    Scaler s(host, boxWidth, boxHeight, srcWidth, srcHeight);
    EXPECT_TRUE(s.scaler.passThrough());
    ASSERT_EQ(s.scaler.outWidth(), srcWidth);
    ASSERT_EQ(s.scaler.outHeight(), srcHeight);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(1);
    std::vector<Bytes> rows;
    const std::vector<int32_t> taken = Drive(s.scaler, srcHeight, [&](int32_t) {
      Bytes row(3 * static_cast<size_t>(srcWidth));
      for (uint8_t& byte : row)
        byte = static_cast<uint8_t>(random());
      // Kept because Drive drops each row after pushing it, and the comparison below needs the
      // source bytes.
      rows.push_back(row);
      return row;
    });
    EXPECT_EQ(taken.size(), static_cast<size_t>(srcHeight));
    const Pixels out = Take(s.scaler);
    for (size_t y = 0; y < rows.size(); ++y) {
      for (size_t x = 0; x < static_cast<size_t>(srcWidth); ++x) {
        const uint8_t* bgr = &rows[y][3 * x];
        // Source bytes come blue first, so bytes 1, 2, 3 become 0xFF030201.
        const uint32_t pixel = kBlack | uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
        ASSERT_EQ(out[y * static_cast<size_t>(srcWidth) + x], pixel) << x << ", " << y;
      }
    }
  }
}

TEST_F(ThumbScalerTest, ConvertsEveryDepthCode) {
  const std::vector<uint32_t> blackWhite = BlackWhite(), grey = GreyRamp();
  struct Case {
    const char* what;
    int32_t depth;
    bool keepAlpha;
    const uint32_t* palette;
    int32_t width;
    Bytes row;
    Pixels pixels;
  };
  // In the first case 0xA0 is 10100000 in binary, and a set bit picks palette entry 1, black. In
  // the second, pixels 8 and 9 are the top two bits of 0x7F, 0 and 1, hence white and black; the
  // six set bits after them must not show.
  const Case cases[] = {
      {"bits, most significant first",
       1,
       false,
       blackWhite.data(),
       8,
       {0xA0},
       {kBlack, kWhite, kBlack, kWhite, kWhite, kWhite, kWhite, kWhite}},
      {"bits, unused low bits of the last byte ignored",
       1,
       false,
       blackWhite.data(),
       10,
       {0x00, 0x7F},
       {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kBlack}},
      {"palette indices",
       8,
       false,
       grey.data(),
       3,
       {0, 0x80, 0xFF},
       {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
      {"blue, green, red", 24, false, nullptr, 2, {1, 2, 3, 4, 5, 6}, {0xFF030201, 0xFF060504}},
      {"four bytes, alpha replaced",
       32,
       false,
       nullptr,
       2,
       {1, 2, 3, 0, 4, 5, 6, 7},
       {0xFF030201, 0xFF060504}},
      {"four bytes kept", 32, true, nullptr, 2, {1, 2, 3, 0, 4, 5, 6, 7}, {0x00030201, 0x07060504}},
      {"keep-alpha means nothing below 32 bits", 24, true, nullptr, 1, {9, 8, 7}, {0xFF070809}},
  };
  for (const Case& c : cases) {
    // Each source is one row well inside the box, so it passes through and the expected pixels
    // show the conversion alone, with no narrowing mixed in.
    Scaler s(host, 100, 100, c.width, 1, c.depth, c.keepAlpha, c.palette);
    ASSERT_TRUE(s.scaler.ready()) << c.what;
    EXPECT_EQ(Drive(s.scaler, 1, [&](int32_t) { return c.row; }).size(), 1u) << c.what;
    EXPECT_EQ(Take(s.scaler), c.pixels) << c.what;
  }
}

// What every thumbnail size satisfies: a source that fits the box is passed through as it is;
// any other is made smaller, at least 1 x 1, fits the box, fills it in width or height, and
// keeps the source's shape to within a pixel either way.
void ExpectFitted(const ThumbScaler& scaler, int32_t boxWidth, int32_t boxHeight, int32_t srcWidth,
                  int32_t srcHeight, const ::testing::Message& where) {
  // Held in 64 bits so that the products in the shape check below cannot overflow.
  const int64_t width = scaler.outWidth(), height = scaler.outHeight();
  if (srcWidth <= boxWidth && srcHeight <= boxHeight) {
    EXPECT_TRUE(scaler.passThrough()) << where;
    EXPECT_EQ(width, srcWidth) << where;
    EXPECT_EQ(height, srcHeight) << where;
    return;
  }
  EXPECT_FALSE(scaler.passThrough()) << where;
  EXPECT_TRUE(width >= 1 && height >= 1 && width <= boxWidth && height <= boxHeight) << where;
  EXPECT_TRUE(width == boxWidth || height == boxHeight) << where;
  // Compares the two aspect ratios by cross-multiplying, without division. One pixel more in width
  // changes the difference by srcHeight, one in height by srcWidth, which gives the limit. For 16
  // x 7 fitted to 11 x 5 it is |11 * 7 - 5 * 16| = 3, against 23.
  EXPECT_LE(std::abs(width * srcHeight - height * srcWidth), int64_t{srcWidth} + srcHeight)
      << where;
}

TEST_F(ThumbScalerTest, SizesOfFittedAndPassedThroughSources) {
  struct Case {
    const char* what;
    int32_t boxWidth, boxHeight, srcWidth, srcHeight;
    int32_t width, height;
    bool passThrough;
  };
  // The last case follows both steps of FitToBox: filling the width 100 gives a height of 43.75,
  // over 5, so both sides shrink by 5 / 43.75 to 11.43 x 5, rounded to 11 x 5. For the 50 x 40
  // source that arithmetic alone would give 100 x 80, so the case shows that a source that fits is
  // not put through it.
  const Case cases[] = {
      {"landscape into a square box", 100, 100, 400, 300, 100, 75, false},
      {"portrait held by the width", 60, 160, 300, 400, 60, 80, false},
      {"too wide only", 160, 160, 161, 7, 160, 7, false},
      {"too tall only", 16, 100, 3, 161, 2, 100, false},
      {"one pixel box", 1, 1, 33, 100, 1, 1, false},
      {"smaller than the box: not enlarged", 100, 100, 50, 40, 50, 40, true},
      {"exactly the box", 160, 120, 160, 120, 160, 120, true},
      {"fits one way, not the other", 100, 5, 16, 7, 11, 5, false},
  };
  for (const Case& c : cases) {
    Scaler s(host, c.boxWidth, c.boxHeight, c.srcWidth, c.srcHeight);
    EXPECT_EQ(s.scaler.outWidth(), c.width) << c.what;
    EXPECT_EQ(s.scaler.outHeight(), c.height) << c.what;
    EXPECT_EQ(s.scaler.passThrough(), c.passThrough) << c.what;
  }
}

TEST_F(ThumbScalerTest, SweepOfSourcesAndBoxesWritesEveryPixel) {
  // Fresh pixels are 0, every source pixel is opaque: a written pixel has alpha 255 whichever
  // path narrowed it. Rows are pushed in buffers of their exact size.
  host.FillPixels(0);
  const std::vector<uint32_t> blackWhite = BlackWhite(), grey = GreyRamp();
  struct Depth {
    int32_t depth;
    bool keepAlpha;
    const uint32_t* palette;
  };
  const Depth depths[] = {{1, false, blackWhite.data()},
                          {8, false, grey.data()},
                          {24, false, nullptr},
                          {32, false, nullptr},
                          {32, true, nullptr}};
  // Both lists mix sizes at, just above and far from each other, so the sweep meets passed-through
  // sources, whole and fractional ratios, and one-pixel results.
  const int32_t sourceSizes[] = {1, 2, 3, 7, 16, 33, 100, 161};
  const int32_t boxSizes[] = {1, 2, 5, 16, 100, 160};
  std::mt19937 random(2);
  for (const Depth& d : depths) {
    for (int32_t srcWidth : sourceSizes) {
      Bytes row(RowBytes(d.depth, srcWidth));
      // At 32 bits every fourth byte is alpha and is set to 0xFF, because the keep-alpha run
      // copies it to the output, where the check expects 255.
      for (size_t i = 0; i < row.size(); ++i)
        row[i] = d.depth == 32 && i % 4 == 3 ? 0xFF : static_cast<uint8_t>(random());
      for (int32_t srcHeight : sourceSizes) {
        for (int32_t boxWidth : boxSizes) {
          for (int32_t boxHeight : boxSizes) {
            // The host serves every scaler of the sweep, so the count of exactly one pixel
            // allocation holds only if it starts from zero here.
            host.ClearRecords();
            Scaler s(host, boxWidth, boxHeight, srcWidth, srcHeight, d.depth, d.keepAlpha,
                     d.palette);
            const auto where = ::testing::Message()
                               << "depth " << d.depth << (d.keepAlpha ? "+alpha " : " ") << srcWidth
                               << "x" << srcHeight << " in " << boxWidth << "x" << boxHeight;
            const int32_t height = s.scaler.outHeight();
            ExpectFitted(s.scaler, boxWidth, boxHeight, srcWidth, srcHeight, where);
            ASSERT_EQ(host.counters().allocPixels, 1) << where;
            const auto taken = Drive(s.scaler, srcHeight, [&](int32_t) { return row; });
            // At these sizes the row position never drifts far enough to lose a row, so every
            // thumbnail row has its own source row.
            ASSERT_EQ(taken.size(), static_cast<size_t>(height)) << where;
            const Pixels out = Take(s.scaler);
            for (size_t i = 0; i < out.size(); ++i)
              ASSERT_EQ(out[i] >> 24, 0xFFu) << where << ", pixel " << i;
          }
        }
      }
    }
  }
}

TEST_F(ThumbScalerTest, RowsLostToPositionDriftRepeatTheLastRow) {
  // 8373 rows into 8278: the single-precision row position reaches the source height before
  // the last thumbnail row is taken.
  host.FillPixels(0);
  // In exact arithmetic the last position would be 8277 * 8373 / 8278, about 8371.99 and still
  // inside the source, so the missing row comes from accumulated rounding alone.
  Scaler s(host, 1, 8278, 1, 8373, 32);
  ASSERT_EQ(s.scaler.outHeight(), 8278);
  const auto taken = Drive(s.scaler, 8373, [](int32_t y) {
    Bytes bytes(4);
    std::memcpy(bytes.data(), &y, 4);
    return bytes;
  });
  EXPECT_EQ(taken.size(), 8277u);
  const Pixels out = Take(s.scaler);
  // Index 8276 is the last row pushed. Row 8277 got no push and would still be 0 from FillPixels
  // if Finish did not fill it.
  EXPECT_EQ(out[8276], kBlack | static_cast<uint32_t>(taken.back()));
  EXPECT_EQ(out[8277], out[8276]);
}

TEST_F(ThumbScalerTest, WantsNothingOncePastTheSource) {
  // One row of a source INT32_MAX rows high: the position of the next row, 2^31 in single
  // precision, is past the source and not converted to a row number.
  Scaler s(host, 1, 1, 1, INT32_MAX);
  ASSERT_TRUE(s.scaler.ready());
  ASSERT_TRUE(s.scaler.WantRow());
  const Bytes row(3, 0x11);
  s.scaler.PushRow(row.data());
  // A sample of the remaining rows is enough, as walking the whole source would take two billion
  // calls.
  for (int y = 1; y < 1000; ++y)
    ASSERT_FALSE(s.scaler.WantRow()) << y;
}

TEST_F(ThumbScalerTest, IgnoresNullRowsAndRowsPastTheThumbnail) {
  host.FillPixels(0);
  Scaler s(host, 100, 100, 2, 2);
  ASSERT_TRUE(s.scaler.passThrough());
  const Bytes first(6, 0x11), second(6, 0x22), extra(6, 0x33);
  ASSERT_TRUE(s.scaler.WantRow());
  s.scaler.PushRow(nullptr);  // ignored: the next push still writes row 0
  s.scaler.PushRow(first.data());
  ASSERT_TRUE(s.scaler.WantRow());
  s.scaler.PushRow(second.data());
  s.scaler.PushRow(extra.data());  // past the thumbnail
  EXPECT_FALSE(s.scaler.WantRow());
  s.scaler.PushRow(extra.data());  // past the source
  EXPECT_EQ(Take(s.scaler), Pixels({0xFF111111, 0xFF111111, 0xFF222222, 0xFF222222}));
}

TEST_F(ThumbScalerTest, GivesBackThePixelsItStillHolds) {
  {
    Scaler s(host, 10, 10, 100, 100);
    ASSERT_TRUE(s.scaler.ready());
    const Bytes row(300, 0);
    ASSERT_TRUE(s.scaler.WantRow());
    s.scaler.PushRow(row.data());
  }  // a flow that gives up in the middle
  EXPECT_EQ(host.counters().freePixels, 1);
  EXPECT_EQ(host.counters().freePixelsNull, 0);
  EXPECT_EQ(host.livePixelBuffers(), 0u);

  host.ClearRecords();
  // Declared outside the block because the pixels outlive the scaler and are freed by hand at the
  // end.
  void* taken;
  {
    Scaler s(host, 10, 10, 100, 100);
    // A reference to the scaler's own holder, so Release empties the scaler itself and ready()
    // turns false.
    HostPixels& pixels = s.scaler.Finish();
    taken = pixels.get();
    ASSERT_NE(taken, nullptr);
    pixels.Release();  // an image took them
    EXPECT_FALSE(s.scaler.ready());
  }
  EXPECT_EQ(host.counters().freePixels, 0);
  // The emptied holder still calls the host's free callback, with null, and the host counts such
  // calls apart from real ones.
  EXPECT_EQ(host.counters().freePixelsNull, 1);
  EXPECT_EQ(host.livePixelBuffers(), 1u);
  // The scaler's own Current ended with its block, so the host is made current again before its
  // callback is used directly.
  host::HostContext::Current serving(&host);
  host.context.FreePixels(taken);
}

TEST_F(ThumbScalerTest, NotReadyHoldsNothingAndTakesNoRows) {
  const std::vector<uint32_t> grey = GreyRamp();
  struct Case {
    const char* what;
    int32_t boxWidth, boxHeight, srcWidth, srcHeight, depth;
    const uint32_t* palette;
    bool failAllocPixels = false;
    bool failRowBuffer = false;
    int allocPixels = 0;  // AllocPixels calls expected
  };
  // The two size cases sit one byte above INT32_MAX: 2^29 pixels and 32768 * 16384 pixels are both
  // 2^31 bytes at four bytes each. Both, like the other refused arguments, must be turned down
  // before the host is asked for pixels, hence 0 expected calls.
  const Case cases[] = {
      {"width 0", 160, 160, 0, 100, 24, nullptr},
      {"height 0", 160, 160, 100, 0, 24, nullptr},
      {"negative width", 160, 160, -5, 100, 24, nullptr},
      {"row buffer of 2^31 bytes", 160, 160, 1 << 29, 1, 32, nullptr},
      {"thumbnail of 2^31 bytes", 32768, 16384, 32768, 16384, 24, nullptr},
      {"depth the scaler does not take", 160, 160, 100, 100, 16, nullptr},
      {"indices without a palette", 160, 160, 100, 100, 8, nullptr},
      {"no pixels from the host", 160, 160, 100, 100, 8, grey.data(), true, false, 1},
      {"no row buffer", 160, 160, 100, 100, 8, grey.data(), false, true, 1},
  };
  for (const Case& c : cases) {
    host.ClearRecords();
    // The argument is the number of the call that fails, and 0 lets all of them succeed.
    host.FailAllocPixelsAt(c.failAllocPixels ? 1 : 0);
    {
      failNextNothrowNew = c.failRowBuffer;
      Scaler s(host, c.boxWidth, c.boxHeight, c.srcWidth, c.srcHeight, c.depth, false, c.palette);
      // Disarmed straight after construction, so a flag the scaler did not use up cannot fail a
      // later allocation.
      failNextNothrowNew = false;
      EXPECT_FALSE(s.scaler.ready()) << c.what;
      EXPECT_EQ(host.counters().allocPixels, c.allocPixels) << c.what;
      EXPECT_FALSE(s.scaler.WantRow()) << c.what;
      const Bytes row(400, 0);
      s.scaler.PushRow(row.data());
    }
    // The pixels a scaler obtained without its row buffer go back.
    EXPECT_EQ(host.counters().freePixels, c.failRowBuffer ? 1 : 0) << c.what;
    // A scaler that never got pixels makes one free call with null when destroyed. The one without
    // a row buffer did get them, so its single call is a real free.
    EXPECT_EQ(host.counters().freePixelsNull, c.failRowBuffer ? 0 : 1) << c.what;
    EXPECT_EQ(host.livePixelBuffers(), 0u) << c.what;
  }
}

}  // namespace
