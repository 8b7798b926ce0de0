/*
 * Checks which byte strings ReadPnmHeader accepts, the fields it fills in and where it leaves the
 * stream. A table of cases is crossed with both kinds of stream; each run opens a fresh stream
 * over the bytes of its case, reads one header, and then compares fields and position or makes
 * sure a refusal left the width alone. The tests after the table cover what it cannot express: the
 * end flag, numbers split by the read-ahead block, a very long comment and a very long run of
 * blanks.
 */
#include <gtest/gtest.h>

#include <string>

#include "pnm/byte_source.h"
#include "pnm/pnm_header.h"
#include "support/stream_fixture.h"

namespace {

using test::Input;

struct HeaderCase {
  const char* name;
  std::string bytes;
  bool ok;
  // For P1 and P4 the text names no maximum, and the reader is expected to fill in 1.
  PnmHeader header;  // when ok
  // Counts the header and the one blank that ends its last number: "P6\n", "640 480\n" and "255\n"
  // give 3 + 8 + 4 = 15. A CR LF pair there counts as one blank, so DosLineEndsCountOnce stops at
  // 14 with the other line ends left as raster.
  int32_t rasterAt;  // when ok: where the stream stands afterwards
};

// Every case runs over a file and over memory: both must consume exactly the same bytes.
const HeaderCase kCases[] = {
    {"LinePerField", "P6\n640 480\n255\nRGB", true, {'6', 640, 480, 255}, 15},
    {"AllOnOneLine", "P6 640 480 255\nRGB", true, {'6', 640, 480, 255}, 15},
    {"EveryNumberOnItsOwnLine", "P6\n640\n480\n255\nRGB", true, {'6', 640, 480, 255}, 15},
    {"BitmapHasNoMaximum", "P4\n# made by hand\n8 2\n\x0F\xF0", true, {'4', 8, 2, 1}, 22},
    {"CommentAfterTheMagic", "P3 # comment\n2 1\n255\n1 2 3", true, {'3', 2, 1, 255}, 21},
    {"CommentInsideTheSizeLine", "P2 3 # width\n# and then\n 2 15\n", true, {'2', 3, 2, 15}, 30},
    {"CommentRightAfterANumber", "P5 3#c\n2 255\nabcdef", true, {'5', 3, 2, 255}, 13},
    {"TabsAndVerticalSpace", "P5\t3\v2\f255\rxyz", true, {'5', 3, 2, 255}, 11},
    {"DosLineEndsCountOnce", "P5\r\n3 1\r\n255\r\n\n\r\n", true, {'5', 3, 1, 255}, 14},
    {"RasterMayStartWithLineEndBytes", "P5\n3 1\n255\n\n\r\n", true, {'5', 3, 1, 255}, 11},
    {"OnlyOneBlankEndsTheHeader", "P5 3 1 255  \n", true, {'5', 3, 1, 255}, 11},
    {"EndOfDataAfterTheLastNumber", "P1 0 0", true, {'1', 0, 0, 1}, 6},
    {"LargestMaximum", "P6 1 1 65535\n", true, {'6', 1, 1, 65535}, 13},
    {"LargestSize", "P6 2147483647 1 255\n", true, {'6', 2147483647, 1, 255}, 20},
    {"LeadingZeros", "P6 0007 003 0255\n", true, {'6', 7, 3, 255}, 17},
    {"SpaceBeforeTheMagic", " P6 1 1 255\n", false, {}, 0},
    {"MagicSeven", "P7 1 1 255\n", false, {}, 0},
    {"MagicZero", "P0 1 1 255\n", false, {}, 0},
    {"NoData", "", false, {}, 0},
    {"MagicOnly", "P6", false, {}, 0},
    {"OnlyBlanksAfterTheMagic", "P2  \n \t ", false, {}, 0},
    {"OnlyACommentAfterTheMagic", "P2 # nothing else", false, {}, 0},
    {"HeightMissing", "P6 640\n", false, {}, 0},
    {"MaximumMissing", "P6 640 480\n", false, {}, 0},
    {"NegativeWidth", "P6 -1 480 255\n", false, {}, 0},
    {"LetterForANumber", "P6 640 x 255\n", false, {}, 0},
    {"SizeWithAnX", "P6 640x480 255\n", false, {}, 0},
    {"MaximumZero", "P5 1 1 0\n", false, {}, 0},
    {"MaximumTooLarge", "P5 1 1 65536\n", false, {}, 0},
    {"WidthPastSigned32Bits", "P6 2147483648 1 255\n", false, {}, 0},
    {"HeightAt32BitLimit", "P6 1 4294967295 255\n", false, {}, 0},
    {"NumberPast64Bits", "P6 99999999999999999999999 1 255\n", false, {}, 0},
    {"JunkRightAfterTheMaximum", "P6 1 1 255x", false, {}, 0},
    {"HighByteIsNoDigit", "P6 1 1 \xB2\xB5\xB5\n", false, {}, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HeaderCase. Failure messages then show the name instead of a dump of the struct.
void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

class Header : public testing::TestWithParam<std::tuple<HeaderCase, Input>> {};

TEST_P(Header, ReadsOrRefuses) {
  const auto& [c, input] = GetParam();
  test::StreamOver stream(input, test::ToBytes(c.bytes));
  // No accepted header can hold -7, since a minus sign is refused, so finding it again in the
  // width shows that the failed read did not store one.
  PnmHeader header = {'?', -7, -7, -7};
  bool ok = ReadPnmHeader(*stream, &header);
  ASSERT_EQ(ok, c.ok);
  if (!ok) {
    EXPECT_EQ(header.width, -7) << "nothing is written on failure";
    return;
  }
  EXPECT_EQ(header.magic, c.header.magic);
  EXPECT_EQ(header.width, c.header.width);
  EXPECT_EQ(header.height, c.header.height);
  EXPECT_EQ(header.maximum, c.header.maximum);
  EXPECT_EQ(stream->Tell(), c.rasterAt);
}

INSTANTIATE_TEST_SUITE_P(Cases, Header,
                         testing::Combine(testing::ValuesIn(kCases), test::BothInputs()),
                         test::CaseInputTestName<HeaderCase>);

// Reading ahead can meet the end of these 13 bytes while the header is parsed. The caller must
// still see a stream that stands at 'a' with its end flag clear, as if only the header had been
// read.
TEST(HeaderStream, EndFlagIsClearAfterAHeaderInsideTheData) {
  for (Input input : {Input::kFile, Input::kMemory}) {
    test::StreamOver stream(input, test::ToBytes("P5 2 1 255\nab"));
    PnmHeader header;
    ASSERT_TRUE(ReadPnmHeader(*stream, &header));
    EXPECT_FALSE(stream->IsEof()) << test::InputName(input);
    EXPECT_EQ(stream->GetByte(), 'a');
  }
}

TEST(HeaderStream, NumbersAcrossTheReadAheadBlockBoundary) {
  // A comment long enough that the width, the height and the maximum each cross the end of the
  // first block read ahead at every position, over both stream kinds.
  const size_t block = ByteSource::kBlockBytes;
  for (Input input : {Input::kFile, Input::kMemory}) {
    // The width starts at offset pad + 5 and 'X' lies at pad + 19. The pads therefore run from 'X'
    // at block - 5, with everything inside the first block, to the width at block + 2, wholly
    // behind it.
    for (size_t pad = block - 24; pad < block - 2; ++pad) {
      std::string bytes = "P6\n#" + std::string(pad, 'c') + "\n12345 678 255\nX";
      test::StreamOver stream(input, test::ToBytes(bytes));
      PnmHeader header;
      ASSERT_TRUE(ReadPnmHeader(*stream, &header)) << pad;
      EXPECT_EQ(header.width, 12345) << pad;
      EXPECT_EQ(header.height, 678) << pad;
      EXPECT_EQ(header.maximum, 255) << pad;
      EXPECT_EQ(stream->GetByte(), 'X') << pad;
    }
  }
  std::string longComment = "P6\n#" + std::string(40000, 'c') + "\n3 4 255\nY";
  test::StreamOver stream(Input::kFile, test::ToBytes(longComment));
  PnmHeader header;
  ASSERT_TRUE(ReadPnmHeader(*stream, &header));
  EXPECT_EQ(header.height, 4);
  EXPECT_EQ(stream->GetByte(), 'Y');
}

// A reader that missed the end of the data would loop here for good, so returning false at all is
// what counts.
TEST(HeaderStream, EndlessBlanksFinishAtOnce) {
  // Every byte is consumed or the reader gives up: a megabyte of blanks is a failed header.
  std::string blanks = "P6" + std::string(1 << 20, ' ');
  test::StreamOver stream(Input::kMemory, test::ToBytes(blanks));
  PnmHeader header;
  EXPECT_FALSE(ReadPnmHeader(*stream, &header));
}

}  // namespace
