#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pnm/sample_reader.h"
#include "support/stream_fixture.h"

namespace {

using test::Input;

// Every sample the text yields until the first failure, over both stream kinds.
std::vector<uint32_t> Samples(Input input, const std::string& text, int* consumed) {
  test::StreamOver stream(input, test::ToBytes(text));
  std::vector<uint32_t> values;
  {
    ByteSource source(*stream);
    uint32_t value;
    while (ReadSample(source, &value))
      values.push_back(value);
  }
  *consumed = stream->Tell();
  return values;
}

TEST(ReadSample, NumbersSeparatedByAnyBlank) {
  struct Case {
    const char* text;
    std::vector<uint32_t> values;
    int consumed;
  };
  const Case cases[] = {
      {"  12 7", {12, 7}, 6},
      {"12", {12}, 2},
      {"1\n2\t3\r4\v5\f6\x01"
       "7",
       {1, 2, 3, 4, 5, 6, 7},
       13},
      {"x1", {}, 1},  // the x is consumed and the reading fails
      {"", {}, 0},
      {"   ", {}, 3},
      {"4294967297", {1}, 10},    // unsigned arithmetic wraps at 32 bits
      {"12x7 8", {12, 7, 8}, 6},  // the byte after a number is consumed and lost
      {"5 -3", {5}, 3},
      {"9 \xB9", {9}, 3},  // a high byte is no digit
  };
  for (Input input : {Input::kFile, Input::kMemory}) {
    for (const Case& c : cases) {
      int consumed;
      EXPECT_EQ(Samples(input, c.text, &consumed), c.values) << c.text;
      EXPECT_EQ(consumed, c.consumed) << c.text;
    }
  }
}

TEST(ReadSample, NumbersAcrossTheReadAheadBlockBoundary) {
  // Blanks put the two numbers across the end of the first block at every position.
  const size_t block = ByteSource::kBlockBytes;
  for (Input input : {Input::kFile, Input::kMemory}) {
    for (size_t blanks = block - 10; blanks <= block; ++blanks) {
      int consumed;
      EXPECT_EQ(Samples(input, std::string(blanks, ' ') + "12345 678", &consumed),
                (std::vector<uint32_t>{12345, 678}))
          << blanks;
      EXPECT_EQ(consumed, static_cast<int>(blanks + 9));
    }
  }
}

TEST(ReadBitmapDigit, OneDigitPerPixelWithOrWithoutBlanks) {
  for (Input input : {Input::kFile, Input::kMemory}) {
    test::StreamOver stream(input, test::ToBytes("0101 1\n0 29x"));
    ByteSource source(*stream);
    std::vector<int> pixels;
    uint8_t black;
    while (ReadBitmapDigit(source, &black))
      pixels.push_back(black);
    EXPECT_EQ(pixels, (std::vector<int>{0, 1, 0, 1, 1, 0, 1, 1})) << "any digit but 0 is black";
  }
}

// Random text of numbers, digit runs and blanks, with now and then a byte that ends the reading,
// long enough to cross the buffer's refills many times.
std::string RandomText(std::mt19937& random, size_t length) {
  static const char kBlanks[] = {' ', '\n', '\r', '\t', '\0', '\x1F'};
  std::string text;
  while (text.size() < length) {
    const uint32_t digits = 1 + random() % 12;
    for (uint32_t i = 0; i < digits; ++i)
      text += static_cast<char>('0' + random() % 10);
    for (uint32_t blanks = random() % 4; blanks > 0; --blanks)
      text += kBlanks[random() % sizeof kBlanks];
    if (random() % 500 == 0) text += "x";  // the reading fails here, then goes on
  }
  return text;
}

// Reads with the inline form, or the byte-by-byte one, as many times as the text has bytes (a
// failed read is recorded and reading goes on): the values, then where the stream stands once
// the source has given back what it read ahead.
template <typename Value, typename Read>
std::vector<int64_t> ReadAll(Input input, const std::string& text, Read read) {
  test::StreamOver stream(input, test::ToBytes(text));
  std::vector<int64_t> values;
  {
    ByteSource source(*stream);
    for (size_t i = 0; i < text.size(); ++i) {
      Value value;
      values.push_back(read(source, &value) ? int64_t{value} : -1);
    }
  }
  values.push_back(stream->Tell());
  return values;
}

TEST(ReadSample, InPlaceAsByteByByte) {
  std::mt19937 random(47);
  for (Input input : {Input::kFile, Input::kMemory}) {
    for (int trial = 0; trial < 20; ++trial) {
      const std::string text = RandomText(random, 1000 + random() % 60000);
      EXPECT_EQ(ReadAll<uint32_t>(input, text, ReadSample),
                ReadAll<uint32_t>(input, text, ReadSampleByBytes));
      EXPECT_EQ(ReadAll<uint8_t>(input, text, ReadBitmapDigit),
                ReadAll<uint8_t>(input, text, ReadBitmapDigitByBytes));
    }
  }
}

}  // namespace
