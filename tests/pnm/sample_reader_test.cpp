#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pnm/sample_reader.h"
#include "support/stream_fixture.h"

namespace {

using test::Input;

// One value at a time through the run readers.
bool OneSample(ByteSource& source, uint32_t* value) {
  return ReadSamples(source, value, 1) == 1;
}
bool OneBitmapDigit(ByteSource& source, uint8_t* black) {
  return ReadBitmapDigits(source, black, 1) == 1;
}

// Every sample the text yields until the first failure, over both stream kinds.
std::vector<uint32_t> Samples(Input input, const std::string& text, int* consumed) {
  test::StreamOver stream(input, test::ToBytes(text));
  std::vector<uint32_t> values;
  {
    ByteSource source(*stream);
    uint32_t value;
    while (OneSample(source, &value))
      values.push_back(value);
  }
  *consumed = stream->Tell();
  return values;
}

TEST(ReadSamples, NumbersSeparatedByAnyBlank) {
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

TEST(ReadSamples, NumbersAcrossTheReadAheadBlockBoundary) {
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

TEST(ReadBitmapDigits, OneDigitPerPixelWithOrWithoutBlanks) {
  for (Input input : {Input::kFile, Input::kMemory}) {
    test::StreamOver stream(input, test::ToBytes("0101 1\n0 29x"));
    ByteSource source(*stream);
    std::vector<int> pixels;
    uint8_t black;
    while (OneBitmapDigit(source, &black))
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

// Reads a value at a time with the run reader, or with the byte-by-byte one, as many times as the
// text has bytes (a failed read is recorded and reading goes on): the values, then where the stream
// stands once the source has given back what it read ahead.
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

TEST(ReadSamples, InPlaceAsByteByByte) {
  std::mt19937 random(47);
  for (Input input : {Input::kFile, Input::kMemory}) {
    for (int trial = 0; trial < 20; ++trial) {
      const std::string text = RandomText(random, 1000 + random() % 60000);
      EXPECT_EQ(ReadAll<uint32_t>(input, text, OneSample),
                ReadAll<uint32_t>(input, text, ReadSampleByBytes));
      EXPECT_EQ(ReadAll<uint8_t>(input, text, OneBitmapDigit),
                ReadAll<uint8_t>(input, text, ReadBitmapDigitByBytes));
    }
  }
}

// Random text for the window readers: numbers of 1 to 10 digits or P1 digits, runs of blanks
// of every kind from none (digits run together) to more than a window, and now and then a
// junk byte, in a byte or two as ASCII rasters have them.
std::string RandomWindowText(std::mt19937& random, size_t length, bool bitmap) {
  static const char kBlanks[] = {' ', '\n', '\r', '\t', '\0', '\x1F', '\x20', '\x01'};
  static const char kJunk[] = {'x', '-', '#', ':', '/', '\x21', '\x7F', '\x80', '\xA0', '\xFF'};
  std::string text;
  while (text.size() < length) {
    const uint32_t digits = bitmap ? 1 : random() % 4 == 0 ? 4 + random() % 7 : 1 + random() % 3;
    for (uint32_t i = 0; i < digits; ++i)
      text += static_cast<char>('0' + random() % 10);
    const uint32_t kind = random() % 100;
    const uint32_t blanks = kind < 20 ? 0 : kind < 98 ? 1 + random() % 3 : 60 + random() % 20;
    for (uint32_t i = 0; i < blanks; ++i)
      text += kBlanks[random() % sizeof kBlanks];
    if (random() % 300 == 0) text += kJunk[random() % sizeof kJunk];
  }
  text.resize(length);
  return text;
}

// Reads runs of random counts with the run reader, or the same counts one by one with the
// one-sample reader, stopping a run at its first failure and going on with the next; the source
// is given back after a few runs and made anew. The answer of each run and its values, and
// where the stream stands each time the source has given back what it read ahead.
template <typename Value, typename ReadRun>
std::vector<int64_t> ReadRuns(Input input, const std::string& text, uint32_t seed, ReadRun run) {
  std::mt19937 random(seed);
  test::StreamOver stream(input, test::ToBytes(text));
  std::vector<int64_t> results;
  std::vector<Value> values(300);
  for (size_t calls = 0; calls < text.size() / 50 + 20;) {
    {
      ByteSource source(*stream);
      for (uint32_t runs = 1 + random() % 8; runs > 0; --runs, ++calls) {
        const uint32_t count = 1 + random() % 300;
        const uint32_t read = run(source, values.data(), count);
        results.push_back(-int64_t{read});
        results.insert(results.end(), values.begin(), values.begin() + read);
      }
    }
    results.push_back(stream->Tell());
  }
  return results;
}

template <typename Value, typename ReadOne>
auto OneByOne(ReadOne one) {
  return [one](ByteSource& source, Value* values, uint32_t count) {
    uint32_t read = 0;
    while (read < count && one(source, &values[read]))
      ++read;
    return read;
  };
}

TEST(ReadSamples, RunsAsByteByByte) {
  std::mt19937 random(61);
  for (Input input : {Input::kFile, Input::kMemory}) {
    for (int trial = 0; trial < 200; ++trial) {
      // Short texts end anywhere in a window; long ones cross the read-ahead block.
      const size_t length = trial % 4 == 0   ? ByteSource::kBlockBytes - 200 + random() % 400
                            : trial % 4 == 1 ? 20000 + random() % 20000
                                             : 1 + random() % 300;
      const bool bitmap = trial % 2 == 1;
      const std::string text = RandomWindowText(random, length, bitmap);
      const uint32_t seed = random();
      EXPECT_EQ(ReadRuns<uint32_t>(input, text, seed, ReadSamples),
                ReadRuns<uint32_t>(input, text, seed, OneByOne<uint32_t>(ReadSampleByBytes)))
          << trial;
      EXPECT_EQ(ReadRuns<uint8_t>(input, text, seed, ReadBitmapDigits),
                ReadRuns<uint8_t>(input, text, seed, OneByOne<uint8_t>(ReadBitmapDigitByBytes)))
          << trial;
    }
  }
}

}  // namespace
