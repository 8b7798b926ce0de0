// The pixel-row changes: known pixels, and every vector form equal to its plain form on random
// rows of every width from 1 to 64 and a few long ones, from a row of its own and in place.
#include "image/pixel_rows.h"
#include "image/pixel_rows_forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/processor.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// Rows are vectors of their exact size, so that a read or write past either end shows under the
// address sanitizer.
Bytes RandomBytes(std::mt19937& random, size_t n) {
  Bytes bytes(n);
  for (uint8_t& byte : bytes)
    byte = static_cast<uint8_t>(random());
  return bytes;
}

std::vector<uint32_t> Widths() {
  std::vector<uint32_t> widths;
  for (uint32_t w = 1; w <= 64; ++w)
    widths.push_back(w);
  for (uint32_t w : {0u, 100u, 1021u, 8000u})
    widths.push_back(w);
  return widths;
}

bool HasSse2() {
  return platform::ProbeProcessor() >= 3;
}

using ExpandFn = void (*)(const uint8_t*, uint32_t*, uint32_t);
using PackFn = void (*)(const uint8_t*, uint8_t*, uint32_t, bool);

// The pixels of a row of bytesPerPixel source bytes per pixel, from a row of its own.
Pixels Expand(ExpandFn expand, const Bytes& source, uint32_t count) {
  Pixels pixels(count);
  expand(source.data(), pixels.data(), count);
  return pixels;
}

// The same with the source copied into the end of the pixels, as a decoder reads it.
Pixels ExpandInPlace(ExpandFn expand, const Bytes& source, uint32_t count) {
  Pixels pixels(count);
  auto* bytes = reinterpret_cast<uint8_t*>(pixels.data());
  uint8_t* tail = bytes + 4 * size_t{count} - source.size();
  if (!source.empty()) std::memcpy(tail, source.data(), source.size());
  expand(tail, pixels.data(), count);
  return pixels;
}

Bytes Pack(PackFn pack, const Bytes& pixels, uint32_t count, bool swapRedBlue) {
  Bytes triples(3 * size_t{count});
  pack(pixels.data(), triples.data(), count, swapRedBlue);
  return triples;
}

TEST(PixelRows, KnownPixels) {
  const Bytes rgb = {1, 2, 3, 250, 251, 252};
  EXPECT_EQ(Expand(RgbToPixels, rgb, 2), (Pixels{0xFF010203, 0xFFFAFBFC}));
  EXPECT_EQ(Expand(GreyToPixels, {0, 0x80, 0xFF}, 3), (Pixels{0xFF000000, 0xFF808080, 0xFFFFFFFF}));
  const uint32_t k = 0xFF000000, w = 0xFFFFFFFF;
  EXPECT_EQ(Expand(BitsToPixels, {0xA5, 0xC0}, 10), (Pixels{k, w, k, w, w, k, w, k, k, k}));
  const Bytes pixels = {10, 20, 30, 40, 200, 180, 160, 140};
  EXPECT_EQ(Pack(PixelsToTriples, pixels, 2, false), (Bytes{10, 20, 30, 200, 180, 160}));
  EXPECT_EQ(Pack(PixelsToTriples, pixels, 2, true), (Bytes{30, 20, 10, 160, 180, 200}));
  // (77 x 30 + 150 x 20 + 29 x 10) div 256 = 21, and unswapped (77 x 10 + ...) div 256 = 18.
  EXPECT_EQ(Pack(PixelsToGreyTriples, {10, 20, 30, 40}, 1, true), (Bytes{21, 21, 21}));
  EXPECT_EQ(Pack(PixelsToGreyTriples, {10, 20, 30, 40}, 1, false), (Bytes{18, 18, 18}));
}

TEST(PixelRows, VectorFormsEqualThePlainForms) {
  if (!HasSse2()) GTEST_SKIP() << "no SSE2";
  struct Expansion {
    const char* name;
    uint32_t sourceBytes;  // per pixel
    ExpandFn plain, vector, chosen;
  };
  const Expansion expansions[] = {
      {"RGB", 3, RgbToPixelsPlain, RgbToPixelsSse2, RgbToPixels},
      {"grey", 1, GreyToPixelsPlain, GreyToPixelsSse2, GreyToPixels},
  };
  struct Packing {
    const char* name;
    PackFn plain, vector, chosen;
  };
  const Packing packings[] = {
      {"triples", PixelsToTriplesPlain, PixelsToTriplesSse2, PixelsToTriples},
      {"grey triples", PixelsToGreyTriplesPlain, PixelsToGreyTriplesSse2, PixelsToGreyTriples},
  };
  std::mt19937 random(17);
  for (uint32_t count : Widths()) {
    for (const Expansion& e : expansions) {
      SCOPED_TRACE(std::string(e.name) + ", width " + std::to_string(count));
      const Bytes source = RandomBytes(random, size_t{count} * e.sourceBytes);
      const Pixels expected = Expand(e.plain, source, count);
      EXPECT_EQ(Expand(e.vector, source, count), expected);
      EXPECT_EQ(ExpandInPlace(e.vector, source, count), expected);
      EXPECT_EQ(ExpandInPlace(e.plain, source, count), expected);
      EXPECT_EQ(ExpandInPlace(e.chosen, source, count), expected);
    }
    for (const Packing& p : packings) {
      for (bool swap : {false, true}) {
        SCOPED_TRACE(std::string(p.name) + ", width " + std::to_string(count) +
                     (swap ? ", swapped" : ""));
        const Bytes pixels = RandomBytes(random, 4 * size_t{count});
        const Bytes expected = Pack(p.plain, pixels, count, swap);
        EXPECT_EQ(Pack(p.vector, pixels, count, swap), expected);
        EXPECT_EQ(Pack(p.chosen, pixels, count, swap), expected);
      }
    }
  }
}

TEST(PixelRows, SwappedTriples) {
  std::mt19937 random(31);
  for (uint32_t count : Widths()) {
    const Bytes triples = RandomBytes(random, 3 * size_t{count});
    Bytes expected(triples.size());
    for (uint32_t x = 0; x < count; ++x) {
      expected[3 * x] = triples[3 * x + 2];
      expected[3 * x + 1] = triples[3 * x + 1];
      expected[3 * x + 2] = triples[3 * x];
    }
    using SwapFn = void (*)(const uint8_t*, uint8_t*, uint32_t);
    std::vector<SwapFn> forms = {SwapTriplesPlain, SwapTriples};
    if (HasSse2()) forms.push_back(SwapTriplesSse2);
    for (SwapFn form : forms) {
      Bytes swapped(triples.size());
      form(triples.data(), swapped.data(), count);
      EXPECT_EQ(swapped, expected) << "width " << count;
    }
  }
}

TEST(PixelRows, FirstsOfTriples) {
  std::mt19937 random(29);
  for (uint32_t count : Widths()) {
    const Bytes triples = RandomBytes(random, 3 * size_t{count});
    Bytes expected(count);
    for (uint32_t x = 0; x < count; ++x)
      expected[x] = triples[3 * x];
    using FirstsFn = void (*)(const uint8_t*, uint8_t*, uint32_t);
    std::vector<FirstsFn> forms = {FirstOfTriplesPlain, FirstOfTriples};
    if (HasSse2()) forms.push_back(FirstOfTriplesSse2);
    for (FirstsFn form : forms) {
      Bytes firsts(count);
      form(triples.data(), firsts.data(), count);
      EXPECT_EQ(firsts, expected) << "width " << count;
    }
  }
}

TEST(PixelRows, BitsEqualABitByBitReading) {
  std::mt19937 random(19);
  for (uint32_t count : Widths()) {
    const Bytes bits = RandomBytes(random, (size_t{count} + 7) / 8);
    Pixels expected(count);
    for (uint32_t x = 0; x < count; ++x)
      expected[x] = (bits[x / 8] >> (7 - x % 8) & 1) != 0 ? 0xFF000000 : 0xFFFFFFFF;
    EXPECT_EQ(Expand(BitsToPixels, bits, count), expected) << "width " << count;
  }
}

}  // namespace
