/*
 * Turns rows of known bytes from one bit depth to another and compares whole target rows, padding
 * included. Most of the conversions are entries of one table, each run through a fresh converter
 * that is prepared for its source and target depth and then asked for row 0, once into its own row
 * and once into a row of the caller's. The other tests cover which depth pairs are accepted, the
 * stride, row indexes out of range, and failures to get the target row. Prepare has to succeed
 * before Convert gives a row, and later calls of Convert reuse that row.
 */
#include "image/row_converter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_heap.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A palette whose entry i is (i, i + 1, i + 2, i + 3), except for the few a case sets.
struct Palette {
  // The cast wraps at 256, so entry 255 is (255, 0, 1, 2). Four differing bytes in each entry show
  // a wrong index as well as a wrong byte order.
  Palette() {
    for (int i = 0; i < 256; ++i)
      for (int b = 0; b < 4; ++b)
        entries[i][b] = static_cast<uint8_t>(i + b);
  }
  uint8_t entries[256][4];
};

struct Case {
  const char* name;
  uint32_t sourceDepth;
  uint32_t targetDepth;
  uint32_t width;
  bool swapRedBlue;
  bool grey;
  Bytes source;    // one row
  Bytes expected;  // the whole target row, padding included
};

// Gives the converted row as a copy, or no bytes if there was no row, which then differs from the
// expected bytes of the case.
Bytes ConvertOneRow(const Case& c, const Palette& palette) {
  RowSource source;
  source.rows = c.source.data();
  source.width = c.width;
  source.rowCount = 1;
  source.depth = c.sourceDepth;
  // The stride is the length of the case's source row, so a source may be written without padding,
  // such as the 10 bytes of the case that packs 10 pixels.
  source.stride = static_cast<uint32_t>(c.source.size());
  source.palette = palette.entries;
  source.swapRedBlue = c.swapRedBlue;
  source.grey = c.grey;
  RowConverter converter;
  // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void. If
  // Prepare fails, the null check below ends the case.
  EXPECT_TRUE(converter.Prepare(source, c.targetDepth));
  const uint8_t* row = converter.Convert(0);
  if (row == nullptr) return {};
  // Copied out before the second conversion, as the row belongs to the converter and ends with it.
  const Bytes converted(row, row + converter.targetStride());
  // Into a row apart, zeroed as the converter's own row starts: the same bytes.
  Bytes apart(converter.targetStride(), 0);
  EXPECT_EQ(converter.ConvertInto(0, apart.data()), apart.data()) << c.name;
  EXPECT_EQ(apart, converted) << c.name << ", into a row apart";
  return converted;
}

TEST(RowConverter, EveryDepthPair) {
  Palette palette;
  std::memcpy(palette.entries[0], "\x0A\x14\x1E\x28", 4);  // 10, 20, 30, 40
  // Entry 1 under the grey step gives (77 x 200 + 150 x 180 + 29 x 160) div 256 = 183, the value
  // expected in the case of palette colours; its fourth byte, 140, is kept.
  std::memcpy(palette.entries[1], "\xC8\xB4\xA0\x8C", 4);  // 200, 180, 160, 140
  // clang-format off
  const Case cases[] = {
      // name, source depth, target depth, width, swapRedBlue, grey, source row, target row
      {"1 to 1 copies", 1, 1, 9, false, false, {0xA5, 0x80, 0, 0}, {0xA5, 0x80, 0, 0}},
      {"1 to 8 unpacks", 1, 8, 10, false, false,
       {0xA5, 0x40, 0, 0}, {1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0}},
      {"8 to 8 copies", 8, 8, 3, false, false, {7, 8, 9, 0}, {7, 8, 9, 0}},
      {"8 to 1 packs eight to a byte", 8, 1, 8, false, false,
       {1, 0, 1, 1, 0, 0, 0, 1}, {0xB1, 0, 0, 0}},
      {"8 to 1 packs the last pixels from bit 7", 8, 1, 10, false, false,
       {1, 0, 1, 1, 0, 0, 0, 1, 1, 1}, {0xB1, 0xC0, 0, 0}},
      {"1 to 24 takes entry 0 or 1", 1, 24, 2, false, false,
       {0x40, 0, 0, 0}, {10, 20, 30, 200, 180, 160, 0, 0}},
      {"1 to 32 takes the whole entry", 1, 32, 2, false, false,
       {0x80, 0, 0, 0}, {200, 180, 160, 140, 10, 20, 30, 40}},
      {"4 to 24 high nibble first, odd width", 4, 24, 3, false, false,
       {0x23, 0x40, 0, 0}, {2, 3, 4, 3, 4, 5, 4, 5, 6, 0, 0, 0}},
      {"4 to 32", 4, 32, 1, false, false, {0xF0, 0, 0, 0}, {15, 16, 17, 18}},
      {"8 to 24 ignores the exchange", 8, 24, 2, true, false,
       {5, 250, 0, 0}, {5, 6, 7, 250, 251, 252, 0, 0}},
      {"8 to 32", 8, 32, 1, false, false, {9, 0, 0, 0}, {9, 10, 11, 12}},
      {"24 to 24 copies", 24, 24, 1, false, false, {10, 20, 30, 0}, {10, 20, 30, 0}},
      {"24 to 24 exchanged", 24, 24, 1, true, false, {10, 20, 30, 0}, {30, 20, 10, 0}},
      {"24 to 32 gets alpha 255", 24, 32, 1, false, false, {10, 20, 30, 0}, {10, 20, 30, 255}},
      {"24 to 32 exchanged", 24, 32, 1, true, false, {10, 20, 30, 0}, {30, 20, 10, 255}},
      {"32 to 24 drops alpha", 32, 24, 2, false, false,
       {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 5, 6, 7, 0, 0}},
      {"32 to 24 exchanged", 32, 24, 1, true, false, {1, 2, 3, 4}, {3, 2, 1, 0}},
      {"32 to 32 copies", 32, 32, 1, false, false, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"32 to 32 exchanged keeps alpha", 32, 32, 1, true, false, {1, 2, 3, 4}, {3, 2, 1, 4}},
      {"64 to 32 keeps high bytes", 64, 32, 1, false, false,
       {1, 2, 3, 4, 5, 6, 7, 8}, {2, 4, 6, 8}},
      {"64 to 32 exchanged", 64, 32, 1, true, false, {1, 2, 3, 4, 5, 6, 7, 8}, {6, 4, 2, 8}},
      {"64 to 24", 64, 24, 1, false, false, {1, 2, 3, 4, 5, 6, 7, 8}, {2, 4, 6, 0}},
      {"64 to 24 exchanged", 64, 24, 1, true, false, {1, 2, 3, 4, 5, 6, 7, 8}, {6, 4, 2, 0}},
      // After the exchange byte 2 holds the 255 of blue: 29 x 255 div 256 = 28.
      {"grey after the exchange", 24, 24, 1, true, true, {255, 0, 0, 0}, {28, 28, 28, 0}},
      {"grey keeps alpha", 32, 32, 1, false, true, {100, 100, 100, 7}, {100, 100, 100, 7}},
      {"grey of palette colours", 8, 32, 1, false, true, {1, 0, 0, 0}, {183, 183, 183, 140}},
      {"no grey step for 8-bit targets", 8, 8, 1, false, true, {200, 0, 0, 0}, {200, 0, 0, 0}},
      {"32 to 8 keeps byte 0 of the triple", 32, 8, 2, true, false,
       {1, 2, 3, 4, 5, 6, 7, 8}, {3, 7, 0, 0}},
      {"32 to 8 unexchanged", 32, 8, 1, false, false, {1, 2, 3, 4}, {1, 0, 0, 0}},
      {"32 to 8 grey of the exchanged triple", 32, 8, 1, true, true, {10, 20, 30, 40}, {21, 0, 0, 0}},
      {"16 bits have no case: zero row", 16, 24, 2, false, false, {1, 2, 3, 4}, Bytes(8, 0)},
      {"48 bits have no case: zero row", 48, 32, 1, false, true,
       {1, 2, 3, 4, 5, 6, 0, 0}, Bytes(4, 0)},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The comparison covers the padding: 10 pixels packed to bits fill 2 bytes, and the other 2 of
    // the 4-byte row must still be 0.
    EXPECT_EQ(ConvertOneRow(c, palette), c.expected) << c.name;
  }
}

TEST(RowConverter, KnowsWhichPairsConvert) {
  for (uint32_t source : {1u, 8u})
    for (uint32_t target : {1u, 8u})
      EXPECT_TRUE(RowConverter::Converts(source, target)) << source << " to " << target;
  // Of the sources deeper than 8 bits tried here, 32 is the one accepted for an 8-bit target; the
  // refusals below leave it out for that reason.
  EXPECT_TRUE(RowConverter::Converts(32, 8));
  for (uint32_t source : {1u, 4u, 8u, 24u, 32u, 64u})
    for (uint32_t target : {24u, 32u})
      EXPECT_TRUE(RowConverter::Converts(source, target)) << source << " to " << target;
  for (uint32_t source : {4u, 16u, 24u, 32u, 48u, 64u})
    EXPECT_FALSE(RowConverter::Converts(source, 1)) << source;
  for (uint32_t source : {4u, 16u, 24u, 48u, 64u})
    EXPECT_FALSE(RowConverter::Converts(source, 8)) << source;
  // 16 and 48 are refused here although the table above prepares them: Prepare accepts such a pair
  // and the row stays zero, so a caller who wants to know must ask Converts.
  for (uint32_t source : {0u, 2u, 16u, 48u, 0xFFFFFFFFu})
    EXPECT_FALSE(RowConverter::Converts(source, 24)) << source;
  EXPECT_FALSE(RowConverter::Converts(24, 16));
}

TEST(RowConverter, TargetRowsArePaddedToFourBytes) {
  struct Stride {
    uint32_t width, depth, stride;
  };
  // 3 pixels of 24 bits are 9 bytes, padded to 12; 33 pixels of one bit are 5 bytes, padded to 8.
  // 2 pixels of 32 bits fill 8 bytes and get no padding, and width 0 gives stride 0.
  for (Stride s : {Stride{3, 24, 12}, Stride{1, 1, 4}, Stride{33, 1, 8}, Stride{5, 8, 8},
                   Stride{2, 32, 8}, Stride{0, 24, 0}}) {
    // Only the width is set, so Prepare must work out the stride without reading any source row.
    RowSource source;
    source.width = s.width;
    RowConverter converter;
    ASSERT_TRUE(converter.Prepare(source, s.depth));
    EXPECT_EQ(converter.targetStride(), s.stride) << s.width << " x " << s.depth;
  }
}

TEST(RowConverter, ConvertsRowsByIndexAndRefusesOthers) {
  const uint8_t rows[3][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
  RowSource source;
  source.rows = rows;
  source.width = 1;
  source.rowCount = 3;
  source.depth = 24;
  source.stride = 4;
  source.swapRedBlue = true;
  RowConverter converter;
  ASSERT_TRUE(converter.Prepare(source, 32));
  // Row 2 starts at 2 x 4 = byte 8 and holds 7, 8, 9, which the exchange turns to 9, 8, 7 before
  // alpha 255 is added.
  const uint8_t* row = converter.Convert(2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Bytes(row, row + 4), (Bytes{9, 8, 7, 255}));
  EXPECT_EQ(converter.Convert(3), nullptr);
  EXPECT_EQ(converter.Convert(-1), nullptr);
  uint8_t apart[4] = {};
  EXPECT_EQ(converter.ConvertInto(3, apart), nullptr);
  EXPECT_EQ(Bytes(apart, apart + 4), (Bytes{0, 0, 0, 0})) << "a refused index writes nothing";
  EXPECT_EQ(Bytes(row, row + 4), (Bytes{9, 8, 7, 255})) << "a refused index writes nothing";
  // The pointer from the earlier call now shows row 0, so a caller who needs a row beyond the next
  // Convert must copy it.
  EXPECT_EQ(converter.Convert(0), row) << "always the one target row";
  EXPECT_EQ(Bytes(row, row + 4), (Bytes{3, 2, 1, 255}));
}

TEST(RowConverter, RefusesTargetRowsOfTwoGiBBeforeAllocating) {
  RowSource source;
  // One more than the largest signed 32-bit number, 2^31 - 1.
  source.width = 0x20000000;  // 2^31 bytes at 32 bits
  source.rowCount = 1;
  source.depth = 32;
  RowConverter converter;
  {
    test::FailingAllocations large(1 << 20);
    EXPECT_FALSE(converter.Prepare(source, 32));
    EXPECT_EQ(large.failures(), 0) << "nothing was asked for";
  }
  EXPECT_EQ(converter.Convert(0), nullptr);
  // 2^29 - 1 pixels of one bit, padded to 32 bits, take 2^26 bytes, far below the limit.
  source.width = 0x1FFFFFFF;
  EXPECT_TRUE(RowConverter().Prepare(source, 1)) << "the same width fits one bit per pixel";
}

TEST(RowConverter, UnobtainableTargetRowThrowsOutOfMemory) {
  RowSource source;
  source.width = 100000;
  source.rowCount = 1;
  source.depth = 24;
  RowConverter converter;
  // The target row needs 100000 x 3 = 300000 bytes, which is above the size given here, and the
  // single failure counted below is that request.
  test::FailingAllocations failing(100000);
  EXPECT_THROW(converter.Prepare(source, 24), core::corelib_out_of_memory);
  EXPECT_EQ(failing.failures(), 1);
  EXPECT_EQ(converter.Convert(0), nullptr) << "an unprepared converter converts nothing";
}

}  // namespace
