/*
 * Checks the path from PNM raster bytes to finished rows, both as 32-bit pixels and in the compact
 * form with its colour table. Most tests build a small file in memory, read the header, hand
 * stream and header to a RasterDecoder, prepare it and take rows in order; others call the row
 * functions directly with a RowInput. Expected values are written out, recomputed from the raster,
 * or taken from slower byte-by-byte readers fed the same random text. The stream's position
 * afterwards is checked too, because decoders read ahead and must give back what they did not use.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "image/pixel_rows_forms.h"
#include "platform/processor.h"
#include "pnm/raster_decoder.h"
#include "pnm/row_decoders.h"
#include "pnm/sample_reader.h"
#include "support/stream_fixture.h"

namespace {

using test::Input;

class Decoders : public testing::TestWithParam<Input> {};

INSTANTIATE_TEST_SUITE_P(Streams, Decoders, test::BothInputs(), test::InputTestName);

// Decodes every row of a whole file (header included) with the raster decoder.
struct Decoded {
  bool ok;
  // DecodeAll puts one pixel in each word, DecodeAllCompact one byte of a row. After a failed row
  // DecodeAll still returns the rows before it, and the test of cut rasters compares those.
  std::vector<uint32_t> pixels;
};

Decoded DecodeAll(Input input, const std::string& file) {
  test::StreamOver stream(input, test::ToBytes(file));
  PnmHeader header;
  if (!ReadPnmHeader(*stream, &header)) return {false, {}};
  // The header has to be read first: the decoder takes the raster from where the stream then
  // stands, and its variant and size from the header.
  RasterDecoder decoder(*stream, header);
  EXPECT_TRUE(decoder.Prepare());
  // The fill has 0x12 in its top byte while decoded pixels have 0xFF there, so a pixel that was
  // never written cannot pass for a decoded one.
  std::vector<uint32_t> pixels(size_t(header.width) * header.height, 0x12345678);
  for (int32_t y = 0; y < header.height; ++y) {
    if (!decoder.DecodeRow(pixels.data() + size_t(header.width) * y)) return {false, pixels};
  }
  return {true, pixels};
}

// Pixels are 0xAARRGGBB with alpha always full, so white and black differ only in the lower 24
// bits.
constexpr uint32_t W = 0xFFFFFFFF, K = 0xFF000000;

// Samples are scaled to 0..255 and rounded: 7 of 15 is 119 or 0x77, and 50 of 100 is 127.5, which
// becomes 0x80. In P4 a set bit is black, highest bit first, so 0xA5 = 10100101 starts K, W, K, W.
TEST_P(Decoders, EveryVariant) {
  struct Case {
    const char* name;
    // Binary files are built with an explicit length, because a raster byte of zero would
    // otherwise end the string: "P5 3 1 255\n" is 11 bytes and its samples 3, hence 14. Change the
    // text and the number together.
    std::string file;
    std::vector<uint32_t> pixels;
  };
  const Case cases[] = {
      {"P1 with blanks", "P1 3 1\n0 1 0\n", {W, K, W}},
      {"P1 digits run together", "P1 5 2\n01101\n10000", {W, K, K, W, K, K, W, W, W, W}},
      {"P1 other digits are black", "P1 3 1\n290", {K, K, W}},
      {"P2", "P2 3 1 255\n0 128 255\n", {K, 0xFF808080, W}},
      {"P2 maximum 15 scales", "P2 3 1 15\n0 15 7\n", {K, W, 0xFF777777}},
      {"P2 above the maximum counts as it", "P2 2 1 255\n300 256\n", {W, W}},
      {"P2 above a small maximum", "P2 1 1 3\n9\n", {W}},
      {"P3", "P3 2 1 255\n255 0 0 1 2 3\n", {0xFFFF0000, 0xFF010203}},
      {"P3 16-bit", "P3 1 1 65535\n65535 32768 0", {0xFFFF8000}},
      {"P4 width 10", std::string("P4 10 1\n\xA5\xC0", 10), {K, W, K, W, W, K, W, K, K, K}},
      {"P4 unused low bits ignored", std::string("P4 3 2\n\x5F\xBF", 9), {W, K, W, K, W, K}},
      {"P5", std::string("P5 3 1 255\n\x00\x80\xFF", 14), {K, 0xFF808080, W}},
      {"P5 maximum 100", std::string("P5 2 1 100\n\x64\x32", 13), {W, 0xFF808080}},
      {"P5 16-bit most significant first",
       std::string("P5 2 1 65535\n\xFF\xFF\x80\x00", 17),
       {W, 0xFF808080}},
      {"P5 16-bit maximum 1000", std::string("P5 1 1 1000\n\x01\xF4", 14), {0xFF808080}},
      {"P6", std::string("P6 2 1 255\n\x01\x02\x03\xFA\xFB\xFC", 17), {0xFF010203, 0xFFFAFBFC}},
      {"P6 16-bit", std::string("P6 1 1 65535\n\xFF\xFF\x00\x00\x80\x80", 19), {0xFFFF0080}},
  };
  for (const Case& c : cases) {
    Decoded decoded = DecodeAll(GetParam(), c.file);
    EXPECT_TRUE(decoded.ok) << c.name;
    EXPECT_EQ(decoded.pixels, c.pixels) << c.name;
  }
}

// Each header here is valid, so the failure comes from the rows: a 9 pixel P4 row needs two bytes
// and has one, and two 16-bit samples need four bytes and have three. A '#' in the raster is no
// comment but a bad sample.
TEST_P(Decoders, ShortOrBadDataFails) {
  const char* cases[] = {
      "P1 3 1\n0 1",       "P1 2 1\n0 x",       "P2 2 1 255\n7",       "P2 1 1 255\n#7",
      "P3 1 1 255\n1 2",   "P3 1 1 255\n1 2 -", "P4 9 1\n\xFF",        "P5 3 1 255\nab",
      "P6 2 1 255\nabcde", "P5 2 1 65535\nabc", "P6 1 1 65535\nabcde",
  };
  for (const char* file : cases)
    EXPECT_FALSE(DecodeAll(GetParam(), file).ok) << file;
}

TEST_P(Decoders, RowsReadABlockAtATimeEndWhereTheDataDoes) {
  // Rows of one-byte samples are read many at a time: those the data holds whole decode as one
  // row at a time would, the first it cuts short fails, and rows taken from a block and given
  // back leave the stream after the last row taken, or at the end of the data once a block met
  // it.
  struct Case {
    const char* name;
    int channels;
    int32_t width, height;
    size_t dataBytes;  // of the raster, the rest cut off
    // The rows that dataBytes holds completely: 7 * 150 + 3 bytes make 150 rows of 7 with 3 bytes
    // over. It equals height only when nothing is cut off, and the test takes that as the sign
    // that decoding must succeed.
    int32_t wholeRows;
  };
  const Case cases[] = {
      {"P5 cut inside a row", 1, 7, 300, 7 * 150 + 3, 150},
      {"P6 cut inside a row", 3, 5, 400, 15 * 399 + 14, 399},
      {"P6 cut at a row's end", 3, 5, 400, 15 * 200, 200},
      {"P6 whole, rows of many blocks", 3, 30000, 9, 90000 * 9, 9},
      {"P5 no row whole", 1, 9, 2, 8, 0},
  };
  std::mt19937 random(15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t rowBytes = size_t(c.width) * c.channels;
    std::string raster(c.dataBytes, '\0');
    for (char& byte : raster)
      byte = static_cast<char>(random());
    std::string file = std::string(c.channels == 1 ? "P5 " : "P6 ") + std::to_string(c.width) +
                       " " + std::to_string(c.height) + " 255\n";
    const size_t headerBytes = file.size();
    Decoded decoded = DecodeAll(GetParam(), file + raster);
    EXPECT_EQ(decoded.ok, c.wholeRows == c.height);
    for (size_t i = 0; i < size_t(c.wholeRows) * c.width; ++i) {
      const auto* sample = reinterpret_cast<const uint8_t*>(raster.data()) + i * c.channels;
      // The indexes serve both layouts: with 3 channels they are 0, 1 and 2, with 1 channel 1 / 2
      // and 1 - 1 are both 0, so the grey sample is used three times.
      const uint32_t r = sample[0], g = sample[c.channels / 2], b = sample[c.channels - 1];
      ASSERT_EQ(decoded.pixels[i], 0xFF000000u | r << 16 | g << 8 | b) << "pixel " << i;
    }
    // The second half needs a first row that decodes, and the case without a whole row has none.
    if (c.wholeRows < 2) continue;
    test::StreamOver stream(GetParam(), test::ToBytes(file + raster));
    PnmHeader header;
    ASSERT_TRUE(ReadPnmHeader(*stream, &header));
    {
      // The inner block destroys the decoder before Tell() is asked, so the position checked is
      // the one it leaves behind after giving back unused rows.
      RasterDecoder decoder(*stream, header);
      ASSERT_TRUE(decoder.Prepare());
      std::vector<uint32_t> row(size_t(c.width));
      ASSERT_TRUE(decoder.DecodeRow(row.data()));
    }
    // A block that met the end of the data has nothing to give back.
    const size_t after = c.wholeRows == c.height ? rowBytes : c.dataBytes;
    EXPECT_EQ(stream->Tell(), static_cast<int64_t>(headerBytes + after));
  }
}

// With a width of 0 a row needs no data, so each DecodeRow must succeed although the stream is
// already at its end. The pixel vector is empty too, so the row pointer may be null and must not
// be written through.
TEST_P(Decoders, EmptyRowsAreComplete) {
  for (const char* file : {"P4 0 3\n", "P5 0 3 255\n", "P6 0 2 65535\n", "P1 0 4\n"}) {
    EXPECT_TRUE(DecodeAll(GetParam(), file).ok) << file;
  }
}

TEST_P(Decoders, AsciiRasterLeavesTheStreamAfterItsLastSample) {
  test::StreamOver stream(GetParam(), test::ToBytes("P2 2 1 255\n1 2 \nrest"));
  PnmHeader header;
  ASSERT_TRUE(ReadPnmHeader(*stream, &header));
  {
    // The decoder has to be gone before the next byte is read from the stream, since until then it
    // may hold bytes read ahead.
    RasterDecoder decoder(*stream, header);
    ASSERT_TRUE(decoder.Prepare());
    uint32_t row[2];
    ASSERT_TRUE(decoder.DecodeRow(row));
  }
  // The byte after "2" ended the sample and was consumed; the rest is untouched.
  EXPECT_EQ(stream->GetByte(), '\n');
}

TEST_P(Decoders, SkippedRowsLandWhereReadingThemWould) {
  // Four rows of each binary variant, the first and the fourth told apart; the middle two are
  // sought over at once.
  struct Case {
    const char* name;
    std::string file;
    // Chosen so that landing on another row shows: the ninth P4 pixel is the top bit of a row's
    // second byte, 0 in the first three rows and 1 in the 0xFF of the last.
    uint32_t lastPixel;
  };
  const Case cases[] = {
      {"P4", std::string("P4 9 4\n\x80\x00\x00\x00\x00\x00\x7F\xFF", 15), K},
      {"P5", std::string("P5 2 4 255\n\x00\x00\x01\x01\x02\x02\x03\x80", 19), 0xFF808080},
      {"P6 16-bit",
       std::string("P6 1 4 65535\n") + std::string(18, '\x11') + std::string("\xFF\xFF\0\0\0\0", 6),
       0xFFFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::StreamOver stream(GetParam(), test::ToBytes(c.file));
    PnmHeader header;
    ASSERT_TRUE(ReadPnmHeader(*stream, &header));
    RasterDecoder decoder(*stream, header);
    ASSERT_TRUE(decoder.Prepare());
    std::vector<uint32_t> row(header.width);
    ASSERT_TRUE(decoder.DecodeRow(row.data()));
    // The first DecodeRow may have read past these rows already, so the skip has to count from the
    // row the caller has reached, not from where the stream happens to stand.
    ASSERT_TRUE(decoder.SkipRows(2));
    ASSERT_TRUE(decoder.DecodeRow(row.data()));
    EXPECT_EQ(row.back(), c.lastPixel);
    // This can be asked while the decoder still lives: the fourth row is the last of the data, so
    // there is nothing behind it to have been read ahead.
    EXPECT_EQ(stream->Tell(), static_cast<int64_t>(c.file.size()));
  }
  // Text rows have no length to seek over.
  test::StreamOver stream(GetParam(), test::ToBytes("P2 1 2 255\n1 2\n"));
  PnmHeader header;
  ASSERT_TRUE(ReadPnmHeader(*stream, &header));
  RasterDecoder decoder(*stream, header);
  ASSERT_TRUE(decoder.Prepare());
  EXPECT_FALSE(decoder.SkipRows(1));
}

// Decodes every row of a whole file in compact form, rows one after another.
Decoded DecodeAllCompact(Input input, const std::string& file, int32_t* depth) {
  test::StreamOver stream(input, test::ToBytes(file));
  PnmHeader header;
  if (!ReadPnmHeader(*stream, &header)) return {false, {}};
  RasterDecoder decoder(*stream, header);
  EXPECT_TRUE(decoder.Prepare());
  *depth = decoder.compactDepth();
  // Rows are padded to whole 32-bit words: 10 pixels of 1 bit take (10 + 31) / 32 * 4 = 4 bytes,
  // and 2 pixels of 24 bits take (48 + 31) / 32 * 4 = 8.
  size_t rowBytes = (size_t(header.width) * *depth + 31) / 32 * 4;
  std::vector<uint8_t> rows(rowBytes * header.height, 0xEE);
  for (int32_t y = 0; y < header.height; ++y) {
    if (!decoder.DecodeCompactRow(rows.data() + rowBytes * y)) return {false, {}};
  }
  return {true, std::vector<uint32_t>(rows.begin(), rows.end())};
}

// Compact rows keep the samples instead of colours: P4 its bits, P1 a byte of 0 or 1, grey a
// scaled byte, and colour three bytes with blue first. "P6 maximum 3" stores 3, 1, 0 as 0, 85,
// 255. The expected bytes include the padding, so a decoder that writes past its samples fails.
TEST_P(Decoders, CompactRowsOfEveryVariant) {
  struct Case {
    const char* name;
    std::string file;
    int32_t depth;
    std::vector<uint32_t> bytes;  // 0xEE: padding the decoder leaves alone
  };
  const Case cases[] = {
      {"P1 any digit but 0 is 1", "P1 5 1\n0 1 7 0 9", 8, {0, 1, 1, 0, 1, 0xEE, 0xEE, 0xEE}},
      {"P2 scaled", "P2 2 1 15\n15 7\n", 8, {255, 119, 0xEE, 0xEE}},
      {"P3 blue green red", "P3 1 1 255\n255 0 1\n", 24, {1, 0, 255, 0xEE}},
      {"P4 bits as they are", std::string("P4 10 1\n\xA5\xC0", 10), 1, {0xA5, 0xC0, 0xEE, 0xEE}},
      {"P5", std::string("P5 3 1 255\n\x00\x80\xFF", 14), 8, {0, 128, 255, 0xEE}},
      {"P5 16-bit", std::string("P5 2 1 65535\n\xFF\xFF\x80\x80", 17), 8, {255, 128, 0xEE, 0xEE}},
      {"P6 in place",
       std::string("P6 2 1 255\n\x01\x02\x03\x04\x05\x06", 17),
       24,
       {3, 2, 1, 6, 5, 4, 0xEE, 0xEE}},
      {"P6 maximum 3", std::string("P6 1 1 3\n\x03\x01\x00", 12), 24, {0, 85, 255, 0xEE}},
  };
  for (const Case& c : cases) {
    int32_t depth = 0;
    Decoded decoded = DecodeAllCompact(GetParam(), c.file, &depth);
    EXPECT_TRUE(decoded.ok) << c.name;
    EXPECT_EQ(depth, c.depth) << c.name;
    EXPECT_EQ(decoded.pixels, c.bytes) << c.name;
  }
}

// A set bit or a 1 is black, and entries past those two stay 0 for the bitmaps. Grey tables are
// the same for a maximum of 7 and of 255, because samples are scaled before they serve as an
// index: entry 200 is 0xC8 three times.
TEST(CompactColours, TablesForTheScaler) {
  struct Case {
    std::string header;
    uint32_t entry0, entry1, entry200;
  };
  const Case cases[] = {
      {"P1 1 1\n", 0xFFFFFFFF, 0xFF000000, 0},
      {"P4 1 1\n", 0xFFFFFFFF, 0xFF000000, 0},
      {"P5 1 1 255\n", 0xFF000000, 0xFF010101, 0xFFC8C8C8},
      {"P2 1 1 7\n", 0xFF000000, 0xFF010101, 0xFFC8C8C8},
  };
  for (const Case& c : cases) {
    test::StreamOver stream(Input::kMemory, test::ToBytes(c.header));
    PnmHeader header;
    ASSERT_TRUE(ReadPnmHeader(*stream, &header));
    // Neither Prepare() nor any raster data is needed here; the table depends on the header alone.
    RasterDecoder decoder(*stream, header);
    const ColourTable& colours = decoder.compactColours();
    EXPECT_EQ(colours[0], c.entry0) << c.header;
    EXPECT_EQ(colours[1], c.entry1) << c.header;
    EXPECT_EQ(colours[200], c.entry200) << c.header;
  }
}

// With 3 channels and a width of 4 the row has 16 bytes and the samples fill bytes 4 to 15. Pixel
// 0 writes bytes 0 to 3, and the last pixel reads 13 to 15 and writes 12 to 15, so one pixel at a
// time never overwrites a sample still to be read. Code that stores several pixels at once must
// keep to that as well.
TEST(BinaryRow, WideningInPlaceKeepsEverySample) {
  // Every width from 1 to 64: the samples land at the end of the row and are widened from
  // the front.
  for (int32_t width = 1; width <= 64; ++width) {
    for (int channels : {1, 3}) {
      test::Bytes samples(size_t(width) * channels);
      // As 37 is odd and a row has at most 192 samples, no two samples of a row are equal, and one
      // taken from the wrong place shows.
      for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i * 37 + width);
      test::StreamOver stream(Input::kMemory, samples);
      SampleScale scale;
      ASSERT_TRUE(scale.Prepare(255));
      std::vector<uint32_t> row(width, 0xDEADBEEF);
      const RowInput in{&*stream, nullptr, nullptr, width, channels, &scale, nullptr};
      ASSERT_TRUE(DecodeBinaryRow(in, row.data()));
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* s = &samples[size_t(x) * channels];
        uint32_t expected = channels == 1 ? 0xFF000000u | s[0] * 0x010101u
                                          : 0xFF000000u | s[0] << 16 | s[1] << 8 | s[2];
        ASSERT_EQ(row[x], expected) << width << " " << channels << " " << x;
      }
    }
  }
}

// Halves go up, so 1 of 2 is 128. At 65535 the step from 127 to 128 lies between 32767 and 32768,
// which scale to 127.498 and 127.502. A sample above its maximum counts as the maximum, so 200 of
// 100 is 255.
TEST(SampleScale, RoundsToNearest) {
  struct Case {
    uint32_t maximum, sample;
    uint8_t value;
  };
  for (Case c : {Case{1, 1, 255}, Case{1, 0, 0}, Case{2, 1, 128}, Case{15, 7, 119},
                 Case{65535, 32767, 127}, Case{65535, 32768, 128}, Case{65535, 65535, 255},
                 Case{255, 254, 254}, Case{100, 200, 255}}) {
    SampleScale scale;
    ASSERT_TRUE(scale.Prepare(c.maximum));
    EXPECT_EQ(scale(c.sample), c.value) << c.maximum << " " << c.sample;
  }
}

// For the largest maximum the table is a division by 257, which the forms of every level the
// processor runs give for every sample.
TEST(SampleScale, LargestMaximumIsTheDivisionBy257) {
  SampleScale scale;
  ASSERT_TRUE(scale.Prepare(65535));
  test::Bytes wide;
  test::Bytes expected;
  for (uint32_t v = 0; v <= 65535; ++v) {
    // 65535 is 255 * 257, so scaling is v / 257, and adding 128 rounds it: 32767 gives 32895 / 257
    // = 127 and 32768 gives 32896 / 257 = 128. The divisor is odd, so there are no exact halves.
    ASSERT_EQ(scale(v), (v + 128) / 257) << v;
    wide.push_back(static_cast<uint8_t>(v >> 8));
    wide.push_back(static_cast<uint8_t>(v));
    expected.push_back(scale(v));
  }
  // Levels above the probed one are left out, since their forms may use instructions this
  // processor lacks.
  for (int32_t level = 0; level <= platform::ProbeProcessor(); ++level) {
    test::Bytes bytes(expected.size());
    // The count is in samples, not bytes: 65536 of them take 131072 bytes of input, most
    // significant byte first.
    PixelRowFormsAt(level).wideSamplesToBytes(wide.data(), bytes.data(), 65536);
    EXPECT_EQ(bytes, expected) << "level " << level;
  }
}

TEST(BinaryRow, TwoByteSamplesOfEveryWidthAsTheTable) {
  // The largest maximum takes the whole-row division, the others the table per sample.
  std::mt19937 random(41);
  std::vector<int32_t> widths;
  for (int32_t width = 1; width <= 64; ++width)
    widths.push_back(width);
  widths.push_back(1021);
  // 256 is the smallest maximum whose samples take two bytes, and 65534 lies just beside the one
  // with its own path. The random samples use all 16 bits, so many exceed the smaller maxima and
  // are limited.
  for (uint32_t maximum : {65535u, 65534u, 1000u, 256u}) {
    SampleScale scale;
    ASSERT_TRUE(scale.Prepare(maximum));
    for (int32_t width : widths) {
      for (int channels : {1, 3}) {
        const size_t samples = size_t(width) * channels;
        test::Bytes stored(2 * samples);
        for (uint8_t& byte : stored)
          byte = static_cast<uint8_t>(random());
        test::StreamOver stream(Input::kMemory, stored);
        // Two-byte samples are read through this buffer, which holds one stored row: 2 * width *
        // channels bytes. The one-byte test passes null in its place.
        std::vector<uint8_t> scratch(stored.size());
        std::vector<uint32_t> row(width, 0xDEADBEEF);
        const RowInput in{&*stream, nullptr, nullptr, width, channels, &scale, scratch.data()};
        ASSERT_TRUE(DecodeBinaryRow(in, row.data()));
        for (int32_t x = 0; x < width; ++x) {
          uint32_t s[3];
          for (int c = 0; c < 3; ++c) {
            // For 3 channels, x = 2 and c = 1 give sample 7, stored in bytes 14 and 15. A single
            // channel yields the same sample for each c.
            const size_t i = size_t(x) * channels + (channels == 1 ? 0 : c);
            s[c] = scale(uint32_t{stored[2 * i]} << 8 | stored[2 * i + 1]);
          }
          ASSERT_EQ(row[x], 0xFF000000u | s[0] << 16 | s[1] << 8 | s[2])
              << maximum << " " << width << " " << channels << " " << x;
        }
      }
    }
  }
}

// An ASCII raster: channels 0 for P1 digits, else 1 or 3 samples per pixel up to maximum.
struct AsciiVariant {
  const char* name;
  int channels;
  uint32_t maximum;
};

// The text of rows of a variant, its samples random (some above the maximum, some with leading
// zeros or of more than eight digits), between them random blanks or none at all, and now and
// then a junk byte or an end before the last row is whole.
std::string RandomRows(std::mt19937& random, const AsciiVariant& variant, int32_t width, int rows) {
  static const char kBlanks[] = {' ', '\n', '\t', '\r', '\0'};
  // One-channel text gets three times the samples its rows take, but numbers with no blank between
  // them run together into fewer.
  const uint32_t samples = static_cast<uint32_t>(width) * (variant.channels == 0 ? 1 : 3) * rows;
  std::string text;
  for (uint32_t i = 0; i < samples; ++i) {
    const uint32_t kind = random() % 40;
    if (variant.channels == 0) {
      text += static_cast<char>('0' + (kind == 0 ? random() % 10 : random() % 2));
    } else if (kind == 0) {
      text += std::string(random() % 3, '0') + std::to_string(random() % (variant.maximum + 1));
    } else if (kind == 1) {
      text += std::to_string(random());
    } else {
      // The remainder reaches maximum + 1, so a sample just above the limit turns up now and then,
      // while the branch before it writes values of up to ten digits.
      text += std::to_string(random() % (variant.maximum + 2));
    }
    for (uint32_t blanks = random() % 3; blanks > 0; --blanks)
      text += kBlanks[random() % sizeof kBlanks];
  }
  // The insert position may be the very end, and the cut below may leave nothing at all, so
  // failures fall anywhere from the first sample to behind the last.
  if (random() % 3 == 0) text.insert(random() % (text.size() + 1), 1, "x-#\x80"[random() % 4]);
  if (random() % 3 == 0) text.resize(random() % (text.size() + 1));
  return text;
}

// A row decoded by the row decoders (plain false) or pixel by pixel with the byte-by-byte
// readers, the pixels before a failing one stored; compact rows are widened a byte a word.
bool DecodeAsciiRowBy(bool plain, bool compact, ByteSource& source, const AsciiVariant& variant,
                      const SampleScale& scale, std::vector<uint32_t>* row) {
  // The caller sizes the row in words, and a compact colour pixel takes three: 15 words are 5
  // pixels. In the other forms a pixel is one word.
  const auto width = static_cast<int32_t>(row->size() / (compact && variant.channels == 3 ? 3 : 1));
  if (!plain) {
    const RowInput in{nullptr, &source, nullptr, width, variant.channels, &scale, nullptr};
    if (!compact) {
      return variant.channels == 0 ? DecodeBitmapDigitRow(in, row->data())
                                   : DecodeAsciiRow(in, row->data());
    }
    // The fill goes into the bytes and comes back from them, also when the row fails, so positions
    // the decoder left alone still hold 0xEE and can be compared.
    std::vector<uint8_t> bytes(row->begin(), row->end());
    const bool ok = variant.channels == 0 ? DecodeCompactBitmapDigitRow(in, bytes.data())
                                          : DecodeCompactAsciiRow(in, bytes.data());
    row->assign(bytes.begin(), bytes.end());
    return ok;
  }
  for (int32_t x = 0; x < width; ++x) {
    uint32_t s[3];
    if (variant.channels == 0) {
      uint8_t black;
      if (!ReadBitmapDigitByBytes(source, &black)) return false;
      (*row)[x] = compact ? black : black != 0 ? 0xFF000000 : 0xFFFFFFFF;
      continue;
    }
    for (int c = 0; c < variant.channels; ++c) {
      // All samples of a pixel are read before any is stored. A failure at the second or third
      // leaves that pixel at its fill value, and the row decoders have to match this.
      if (!ReadSampleByBytes(source, &s[c])) return false;
      s[c] = scale(s[c]);
    }
    if (variant.channels == 1) s[1] = s[2] = s[0];
    if (!compact) {
      (*row)[x] = 0xFF000000 | s[0] << 16 | s[1] << 8 | s[2];
    } else if (variant.channels == 1) {
      (*row)[x] = s[0];
    } else {
      (*row)[3 * x] = s[2];
      (*row)[3 * x + 1] = s[1];
      (*row)[3 * x + 2] = s[0];
    }
  }
  return true;
}

// Rows one after another until one fails: whether each succeeded and its words, then where the
// stream stands once the source has given back what it read ahead.
std::vector<int64_t> DecodeAsciiRows(Input input, const std::string& text, bool plain, bool compact,
                                     const AsciiVariant& variant, int32_t width, int rows) {
  SampleScale scale;
  EXPECT_TRUE(scale.Prepare(variant.channels == 0 ? 1 : variant.maximum));
  test::StreamOver stream(input, test::ToBytes(text));
  std::vector<int64_t> results;
  {
    // The source must be destroyed before Tell() below, as it gives back its unused bytes only
    // then.
    ByteSource source(*stream);
    for (int y = 0; y < rows; ++y) {
      const size_t words = size_t(width) * (compact && variant.channels == 3 ? 3 : 1);
      std::vector<uint32_t> row(words, compact ? 0xEE : 0x12345678);
      const bool ok = DecodeAsciiRowBy(plain, compact, source, variant, scale, &row);
      results.push_back(ok);
      // The row is recorded for failed rows too, so both ways must agree on the pixels stored
      // before the failure, not just on failing.
      results.insert(results.end(), row.begin(), row.end());
      if (!ok) break;
    }
  }
  results.push_back(stream->Tell());
  return results;
}

TEST_P(Decoders, AsciiRowsOfEveryWidthAsSampleBySample) {
  const AsciiVariant variants[] = {
      {"P1", 0, 1},   {"P2", 1, 255},          {"P2 maximum 1000", 1, 1000},
      {"P3", 3, 255}, {"P3 16-bit", 3, 65535},
  };
  std::mt19937 random(83);
  const int rows = 3;
  for (const AsciiVariant& variant : variants) {
    for (int32_t width = 1; width <= 64; ++width) {
      for (int text = 0; text < 3; ++text) {
        const std::string bytes = RandomRows(random, variant, width, rows);
        // The same text is decoded four times, by both ways in both forms. Equal vectors mean the
        // same successes, the same words and the same final stream position, including for texts
        // with junk or a cut.
        for (bool compact : {false, true}) {
          EXPECT_EQ(DecodeAsciiRows(GetParam(), bytes, false, compact, variant, width, rows),
                    DecodeAsciiRows(GetParam(), bytes, true, compact, variant, width, rows))
              << variant.name << " width " << width << (compact ? " compact" : "");
        }
      }
    }
  }
}

}  // namespace
