// Hostile inputs over both stream kinds and on every target (the 32-bit builds too): Netpbm
// headers and rasters through the three reading calls (sizes at and around the 32-bit limits,
// maxima at their edges, the known ways readers fail), and hostile load options; each row is
// named for the fault it pins.
#include <gtest/gtest.h>

#include <string>

#include "support/controlled_host.h"
#include "support/module_fixture.h"
#include "support/save_helpers.h"
#include "support/stream_fixture.h"
#include "support/test_images.h"

namespace {

using test::Input;
using test::TheModule;

struct HostileCase {
  const char* name;
  std::string bytes;
  ResultCode info;
  ResultCode load;
  ResultCode thumbnail;
  int allocPixels;  // AllocPixels calls of the load: 0 when the size is refused before asking
};

const ResultCode RCOK = ResultCode::RCOK, BADI = ResultCode::BADI, OMEM = ResultCode::OMEM;

std::string Repeat(const std::string& text, size_t times) {
  std::string repeated;
  for (size_t i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

const HostileCase kCases[] = {
    // Four bytes a pixel: the pixel buffer just below and above 2^31 and 2^32 bytes.
    {"BufferJustBelow2To31", "P5 23170 23170 255\n", RCOK, OMEM, BADI, 1},
    {"BufferJustAbove2To31", "P5 23171 23171 255\n", RCOK, OMEM, BADI, 0},
    {"BufferJustBelow2To32", "P5 32767 32768 255\n", RCOK, OMEM, BADI, 0},
    {"BufferWrapsToZeroAt2To32", "P6 32768 32768 255\n", RCOK, OMEM, BADI, 0},
    {"BufferJustAbove2To32", "P6 65537 16384 255\n", RCOK, OMEM, BADI, 0},
    {"BufferWrapsPast2To32Often", "P6 2147483647 2147483647 255\n", RCOK, OMEM, OMEM, 0},
    // Rows whose byte length overflows 32 bits, or fits only in 64.
    {"RowOf2To32Bytes", "P6 1073741824 1 255\n", RCOK, OMEM, OMEM, 0},
    {"WidestBitmapRow", "P4 2147483647 1\n", RCOK, OMEM, OMEM, 0},
    {"TallestColumn", "P5 1 2147483647 255\n", RCOK, OMEM, BADI, 0},
    // Sizes of 0, 2^31 - 1 and 2^32 - 1.
    {"NoPixels", "P6 0 0 255\n", RCOK, RCOK, BADI, 1},
    {"WidthPastSigned", "P6 2147483648 1 255\n", BADI, BADI, BADI, 0},
    {"WidthAtUnsignedLimit", "P6 4294967295 1 255\n", BADI, BADI, BADI, 0},
    {"HeightAtUnsignedLimit", "P5 1 4294967295 255\n", BADI, BADI, BADI, 0},
    {"NegativeHeight", "P5 1 -1 255\n", BADI, BADI, BADI, 0},
    // Maxima at their edges; samples above them count as the maximum.
    {"MaximumOne", std::string("P5 2 1 1\n\x01\x00", 11), RCOK, RCOK, RCOK, 1},
    {"MaximumLargest", std::string("P5 1 1 65535\n\xFF\xFF", 15), RCOK, RCOK, RCOK, 1},
    {"MaximumPast16Bits", "P5 1 1 65536\n\0\0\0", BADI, BADI, BADI, 0},
    {"MaximumZero", "P5 1 1 0\n\0", BADI, BADI, BADI, 0},
    {"SamplePast32Bits", "P2 1 1 255\n99999999999999999999\n", RCOK, RCOK, RCOK, 1},
    // Every loop consumes input or fails: junk where a number should be ends the call, and
    // long runs of blanks or comments are read through once.
    {"JunkForASample", "P2 2 1 255\n1 x\n", RCOK, BADI, BADI, 1},
    {"JunkForABitmapDigit", "P1 2 1\n1 #\n", RCOK, BADI, BADI, 1},
    {"JunkForASize", "P6 - 1 255\n", BADI, BADI, BADI, 0},
    {"MegabyteOfComments", "P5" + Repeat("\n# comment", 100000) + "\n1 1 255\nX", RCOK, RCOK, RCOK,
     1},
    {"MegabyteOfBlanksBetweenSamples", "P2 2 1 255\n1" + std::string(1 << 20, ' ') + "2\n", RCOK,
     RCOK, RCOK, 1},
    {"MegabyteOfLeadingZeros", "P5 " + std::string(1 << 20, '0') + "1 1 255\nX", RCOK, RCOK, RCOK,
     1},
    {"MegabyteOfBlanksAfterTheMagic", "P6" + std::string(1 << 20, '\t'), BADI, BADI, BADI, 0},
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

class HostileInput : public testing::TestWithParam<std::tuple<HostileCase, Input>> {};

TEST_P(HostileInput, EveryReadingCallEndsAsItShould) {
  const auto& [c, input] = GetParam();
  const test::Bytes bytes = test::ToBytes(c.bytes);
  {
    test::ControlledHost host;
    test::InputOver over(input, bytes, host);
    std::unique_ptr<pix::ImageInfo> info;
    EXPECT_EQ(host.FileInfo(TheModule(), over.path(), FormatCode::PPM, &info), c.info);
  }
  {
    // A host that has a megabyte to give.
    test::ControlledHost host;
    host.LimitPixelBytes(1 << 20);
    host.EnableProgress();
    test::InputOver over(input, bytes, host);
    EXPECT_EQ(host.Load(TheModule(), over.path(), FormatCode::PPM), c.load);
    EXPECT_EQ(host.counters().allocPixels, c.allocPixels);
    EXPECT_EQ(host.livePixelBuffers(), host.imageCount());
  }
  {
    test::ControlledHost host;
    host.LimitPixelBytes(1 << 20);
    host.EnableProgress();
    host.WantThumbnail(160, 160);
    test::InputOver over(input, bytes, host);
    EXPECT_EQ(host.Thumbnail(TheModule(), over.path(), FormatCode::PPM), c.thumbnail);
    EXPECT_EQ(host.livePixelBuffers(), host.imageCount());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput,
                         testing::Combine(testing::ValuesIn(kCases), test::BothInputs()),
                         test::CaseInputTestName<HostileCase>);

}  // namespace

namespace {

// RAW load options with hostile fields, options of other kinds and none at all, over a file of
// 4096 bytes; and Netpbm loads, which ignore whatever options come with them.
struct RawOptionsCase {
  const char* name;
  FormatCode format;
  int kind;  // 0: RAW load options, 1: save options, 2: the base record, 3: none
  int32_t width, height, channels, bits, headerSize, rowPadding;
  uint8_t interleaved;
  ResultCode result;
  int allocPixels;
};

constexpr int32_t kMax = 2147483647, kMin = -2147483647 - 1;
const ResultCode BADA = ResultCode::BADA;

const RawOptionsCase kRawCases[] = {
    {"NoOptionsGuesses", FormatCode::RAW, 3, 0, 0, 0, 0, 0, 0, 1, RCOK, 1},
    {"SaveOptionsForALoad", FormatCode::RAW, 1, 0, 0, 0, 0, 0, 0, 1, BADA, 0},
    {"BaseRecordForALoad", FormatCode::RAW, 2, 0, 0, 0, 0, 0, 0, 1, BADA, 0},
    {"WidthZero", FormatCode::RAW, 0, 0, 4, 3, 8, 0, 0, 1, BADA, 0},
    {"HeightNegative", FormatCode::RAW, 0, 4, -1, 3, 8, 0, 0, 1, BADA, 0},
    {"TwoChannels", FormatCode::RAW, 0, 4, 4, 2, 8, 0, 0, 1, BADA, 0},
    {"TwelveBits", FormatCode::RAW, 0, 4, 4, 3, 12, 0, 0, 1, BADA, 0},
    {"HeaderPastTheEnd", FormatCode::RAW, 0, 4, 4, 3, 8, kMax, 0, 1, BADI, 0},
    {"HeaderJustPastTheEnd", FormatCode::RAW, 0, 4, 4, 3, 8, 4097, 0, 1, BADI, 0},
    {"HeaderPastTheEndOfAHugeLayout", FormatCode::RAW, 0, 188547616, 16, 1, 16, 8192, 0, 1, BADI,
     0},
    {"HeaderNegative", FormatCode::RAW, 0, 4, 4, 3, 8, -1, 0, 1, BADI, 0},
    {"HeaderMostNegative", FormatCode::RAW, 0, 4, 4, 3, 8, kMin, 0, 1, BADI, 0},
    {"PaddingPastTheEnd", FormatCode::RAW, 0, 4, 4, 3, 8, 0, kMax, 1, RCOK, 1},
    {"PaddingMostNegative", FormatCode::RAW, 0, 4, 4, 3, 8, 0, kMin, 1, RCOK, 1},
    {"PlanarPaddingPastTheEnd", FormatCode::RAW, 0, 4, 4, 3, 8, 0, kMax, 0, BADI, 1},
    {"PlanarPaddingMostNegative", FormatCode::RAW, 0, 4, 4, 4, 16, 0, kMin, 0, BADI, 1},
    {"PlanarPlanesPast2To31Bytes", FormatCode::RAW, 0, 4, 4, 3, 8, 0, 1 << 29, 0, BADI, 1},
    {"RowPast2To31Bytes", FormatCode::RAW, 0, kMax, 1, 3, 8, 0, 0, 1, OMEM, 0},
    {"BufferPast2To32Bytes", FormatCode::RAW, 0, 65536, 65536, 1, 8, 0, 0, 1, OMEM, 0},
    {"BufferJustAbove2To31Bytes", FormatCode::RAW, 0, 23171, 23171, 4, 8, 0, 0, 1, OMEM, 0},
    {"TallestColumn", FormatCode::RAW, 0, 1, kMax, 4, 16, 0, 0, 1, OMEM, 0},
    {"NetpbmIgnoresRawOptions", FormatCode::PPM, 0, kMax, kMin, 2, 12, kMax, kMin, 0, RCOK, 1},
    {"NetpbmIgnoresSaveOptions", FormatCode::PPM, 1, 0, 0, 0, 0, 0, 0, 1, RCOK, 1},
};

void PrintTo(const RawOptionsCase& c, std::ostream* os) {
  *os << c.name;
}

class HostileOptions : public testing::TestWithParam<std::tuple<RawOptionsCase, Input>> {};

TEST_P(HostileOptions, LoadEndsAsItShould) {
  const auto& [c, input] = GetParam();
  const test::Bytes bytes =
      c.format == FormatCode::RAW ? test::VariedBytes(4096) : test::ToBytes("P6 2 1 255\n123456");
  pix::RAWLoadDesc raw = test::RawOptions(c.width, c.height, c.channels, c.bits, !c.interleaved);
  raw.headerSize = c.headerSize;
  raw.rowPadding = c.rowPadding;
  pix::PPMSave save(FormatCode::RAW);
  pix::BaseFormatDesc base(FormatCode::RAW);
  pix::BaseFormatDesc* const records[] = {&raw, &save, &base, nullptr};
  test::ControlledHost host;
  host.LimitPixelBytes(1 << 20);
  host.EnableProgress();
  test::InputOver over(input, bytes, host);
  EXPECT_EQ(host.Load(TheModule(), over.path(), c.format, records[c.kind]), c.result);
  // Bad options, sizes a 32-bit process cannot hold, and headers past the end of the data are
  // refused before the host is asked, over both stream kinds; planes past the end are found
  // reading the first row.
  EXPECT_EQ(host.counters().allocPixels, c.allocPixels);
  EXPECT_EQ(host.imageCount(), c.result == RCOK ? 1u : 0u);
  EXPECT_EQ(host.livePixelBuffers(), host.imageCount());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileOptions,
                         testing::Combine(testing::ValuesIn(kRawCases), test::BothInputs()),
                         test::CaseInputTestName<RawOptionsCase>);

}  // namespace
