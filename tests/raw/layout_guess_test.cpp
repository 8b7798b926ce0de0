#include <gtest/gtest.h>

#include "raw/layout_guess.h"

namespace {

struct Guess {
  int32_t width, height, channels, bits;
};

Guess GuessFor(uint32_t length) {
  pix::RAWDesc layout;  // 3 channels of 8 bits, as the callers preset it
  Guess guess = {-1, -1, 0, 0};
  GuessRawLayout(length, &guess.width, &guess.height, &layout);
  guess.channels = layout.channels;
  guess.bits = layout.bitsPerSample;
  return guess;
}

TEST(GuessRawLayout, ExactFitsNearestAndSquares) {
  struct Case {
    uint32_t length;
    Guess guess;
  };
  const Case cases[] = {
      {921600, {640, 480, 3, 8}},
      {307200, {640, 480, 1, 8}},  // before 320 x 240 with 4 channels, tried later
      {614400, {640, 480, 1, 16}},
      {64000, {320, 200, 1, 8}},        // the smallest length the table gives
      {63999, {252, 252, 3, 8}},        // below it: a square, the layout as preset
      {47165440, {3008, 1960, 4, 16}},  // the largest
      {47165441, {6867, 6867, 3, 8}},
      {1000000, {1152, 864, 1, 8}},    // nearest, 4672 away
      {12345678, {2048, 1536, 4, 8}},  // nearest, 237234 away
      {1000, {31, 31, 3, 8}},
      {1, {1, 1, 3, 8}},
      {4294967295u, {65535, 65535, 3, 8}},
      {192000, {320, 200, 3, 8}},
      {384000, {320, 200, 3, 16}},  // 3 x 16-bit before grey 640 x 300? no such entry: exact
  };
  for (const Case& c : cases) {
    Guess g = GuessFor(c.length);
    EXPECT_EQ(g.width, c.guess.width) << c.length;
    EXPECT_EQ(g.height, c.guess.height) << c.length;
    EXPECT_EQ(g.channels, c.guess.channels) << c.length;
    EXPECT_EQ(g.bits, c.guess.bits) << c.length;
  }
}

TEST(GuessRawLayout, NothingWrittenForEmptyFilesOrNoLayout) {
  Guess g = GuessFor(0);
  EXPECT_EQ(g.width, -1);
  EXPECT_EQ(g.height, -1);
  int32_t width = -1, height = -1;
  GuessRawLayout(921600, &width, &height, nullptr);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);
}

TEST(GuessRawLayout, EqualDistancesKeepTheFirstTried) {
  // Halfway between 320 x 200 grey (64000) and 320 x 240 grey (76800): the earlier candidate in
  // the order of trying (3 channels first) with the same distance wins, and 320 x 200 x 1 is
  // tried before 320 x 240 x 1.
  Guess g = GuessFor(70400);
  EXPECT_EQ(g.width, 320);
  EXPECT_EQ(g.height, 200);
  EXPECT_EQ(g.channels, 1);
}

}  // namespace
