// The pixel-row changes: known pixels, and every vector form equal to its plain form on random
// rows of every width from 1 to 64 and a few long ones, from a row of its own and in place; the
// forms each processor level chooses.
#include "image/pixel_rows.h"
#include "image/pixel_rows_forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "image/colours.h"
#include "platform/processor.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// Rows are vectors of their exact size, so that a read or write past either end shows under the
// address sanitizer.
Bytes RandomBytes(std::mt19937& random, size_t n) {
  Bytes bytes(n);
  // Each byte keeps the low eight bits of one draw, so a row depends on nothing but the
  // generator's seed and the draws before it, and a failing row comes back on the next run.
  for (uint8_t& byte : bytes)
    byte = static_cast<uint8_t>(random());
  return bytes;
}

// The widths 1 to 64 give a loop over blocks of up to 64 pixels each possible remainder, so block
// and tail code are both reached. 0 is the empty row, and 1021 is a long width that is odd.
std::vector<uint32_t> Widths() {
  std::vector<uint32_t> widths;
  for (uint32_t w = 1; w <= 64; ++w)
    widths.push_back(w);
  for (uint32_t w : {0u, 100u, 1021u, 8000u})
    widths.push_back(w);
  return widths;
}

// The levels whose forms this processor runs, from 0 to its own.
std::vector<int32_t> RunnableLevels() {
  std::vector<int32_t> levels;
  for (int32_t level = 0; level <= platform::ProbeProcessor(); ++level)
    levels.push_back(level);
  return levels;
}

// The yardstick for the vector forms. EachLevelChoosesItsForms checks that level 0 gives the plain
// functions.
const PixelRowForms& PlainForms() {
  return PixelRowFormsAt(0);
}

// The pixels of a row of bytesPerPixel source bytes per pixel, from a row of its own.
Pixels Expand(ExpandRowFn expand, const Bytes& source, uint32_t count) {
  // The pixels are exactly count long, while the source keeps its own size, so the caller must
  // pass a source that holds count pixels.
  Pixels pixels(count);
  expand(source.data(), pixels.data(), count);
  return pixels;
}

// The same with the source copied into the end of the pixels, as a decoder reads it.
Pixels ExpandInPlace(ExpandRowFn expand, const Bytes& source, uint32_t count) {
  Pixels pixels(count);
  auto* bytes = reinterpret_cast<uint8_t*>(pixels.data());
  // The source ends flush with the pixels: 2 RGB pixels take 8 bytes and their source 6, so the
  // tail starts at byte 2. Pixel 0 is then written over bytes 0 to 3 while source pixel 1 waits at
  // bytes 5 to 7. A form that goes front to back and reads each block before writing it overwrites
  // nothing it still needs.
  uint8_t* tail = bytes + 4 * size_t{count} - source.size();
  // An empty vector may give a null data(), which memcpy must not get even for 0 bytes.
  if (!source.empty()) std::memcpy(tail, source.data(), source.size());
  expand(tail, pixels.data(), count);
  return pixels;
}

// The form is not told targetBytes; it only sizes the result here, so it must match what the form
// writes: 3 for triples and grey triples, 1 for grey and firsts.
Bytes Pack(PackRowFn pack, const Bytes& pixels, uint32_t count, bool swapRedBlue,
           uint32_t targetBytes = 3) {
  Bytes packed(targetBytes * size_t{count});
  pack(pixels.data(), packed.data(), count, swapRedBlue);
  return packed;
}

// The same written over the start of the pixels themselves.
Bytes PackInPlace(PackRowFn pack, Bytes pixels, uint32_t count, bool swapRedBlue,
                  uint32_t targetBytes) {
  // The row came in by value, so the overwriting stays in this copy and the caller can use the
  // same pixels again. It is cut to the packed length only afterwards, because the form reads 4
  // bytes for each pixel.
  pack(pixels.data(), pixels.data(), count, swapRedBlue);
  pixels.resize(targetBytes * size_t{count});
  return pixels;
}

// As in Pack, targetBytes must agree with what the change writes per pixel or sample, since it
// alone sets the length of the target.
Bytes Change(ByteRowFn change, const Bytes& from, uint32_t count, uint32_t targetBytes) {
  Bytes to(targetBytes * size_t{count});
  change(from.data(), to.data(), count);
  return to;
}

// A change of the forms' table by its member, the function that runs the form this processor
// chooses, and the bytes it reads and writes per pixel (or sample).
template <typename Fn>
struct FormCase {
  const char* name;
  uint32_t sourceBytes, targetBytes;
  Fn PixelRowForms::*form;
  Fn chosen;
};

TEST(PixelRows, KnownPixels) {
  const Bytes rgb = {1, 2, 3, 250, 251, 252};
  // The first source byte lands in bits 16 to 23 and the third in the lowest byte, under an alpha
  // of 255.
  EXPECT_EQ(Expand(RgbToPixels, rgb, 2), (Pixels{0xFF010203, 0xFFFAFBFC}));
  EXPECT_EQ(Expand(GreyToPixels, {0, 0x80, 0xFF}, 3), (Pixels{0xFF000000, 0xFF808080, 0xFFFFFFFF}));
  const uint32_t k = 0xFF000000, w = 0xFFFFFFFF;
  // The highest bit comes first and a set bit is black: 0xA5 is 10100101, and the last two pixels
  // are the top bits of 0xC0. Its other six bits belong to no pixel.
  EXPECT_EQ(Expand(BitsToPixels, {0xA5, 0xC0}, 10), (Pixels{k, w, k, w, w, k, w, k, k, k}));
  const Bytes pixels = {10, 20, 30, 40, 200, 180, 160, 140};
  EXPECT_EQ(Pack(PixelsToTriples, pixels, 2, false), (Bytes{10, 20, 30, 200, 180, 160}));
  EXPECT_EQ(Pack(PixelsToTriples, pixels, 2, true), (Bytes{30, 20, 10, 160, 180, 200}));
  // (77 x 30 + 150 x 20 + 29 x 10) div 256 = 21, and unswapped (77 x 10 + ...) div 256 = 18.
  EXPECT_EQ(Pack(PixelsToGreyTriples, {10, 20, 30, 40}, 1, true), (Bytes{21, 21, 21}));
  EXPECT_EQ(Pack(PixelsToGreyTriples, {10, 20, 30, 40}, 1, false), (Bytes{18, 18, 18}));
  // The weights 77, 150 and 29 add up to 256, so white stays exactly 255. The fourth byte has no
  // part in it: it is 0 in the white pixel.
  EXPECT_EQ(Pack(PixelsToGrey, {10, 20, 30, 40, 255, 255, 255, 0}, 2, true, 1), (Bytes{21, 255}));
  // With the exchange the first byte of a triple is byte 2 of the pixel, hence 30 and 160; without
  // it, byte 0.
  EXPECT_EQ(Pack(PixelsToFirsts, pixels, 2, true, 1), (Bytes{30, 160}));
  EXPECT_EQ(Pack(PixelsToFirsts, pixels, 2, false, 1), (Bytes{10, 200}));
  // (v + 128) div 257 steps from 127 to 128 at 0x8000, from 0 to 1 at 0x81.
  EXPECT_EQ(Change(WideSamplesToBytes, {0x80, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0x81, 0, 0x80}, 5, 1),
            (Bytes{128, 127, 255, 1, 0}));
}

TEST(PixelRows, VectorFormsEqualThePlainForms) {
  // The vector forms are those of levels 3 (SSE2) and 4 (AVX2), where this processor runs them.
  std::vector<int32_t> levels;
  for (int32_t level : {3, 4}) {
    if (level <= platform::ProbeProcessor()) levels.push_back(level);
  }
  if (levels.empty()) GTEST_SKIP() << "no vector unit";
  const FormCase<ExpandRowFn> expansions[] = {
      {"RGB", 3, 4, &PixelRowForms::rgbToPixels, RgbToPixels},
      {"grey", 1, 4, &PixelRowForms::greyToPixels, GreyToPixels},
  };
  const FormCase<PackRowFn> packings[] = {
      {"triples", 4, 3, &PixelRowForms::pixelsToTriples, PixelsToTriples},
      {"grey triples", 4, 3, &PixelRowForms::pixelsToGreyTriples, PixelsToGreyTriples},
      {"grey", 4, 1, &PixelRowForms::pixelsToGrey, PixelsToGrey},
      {"firsts", 4, 1, &PixelRowForms::pixelsToFirsts, PixelsToFirsts},
  };
  const FormCase<ByteRowFn> changes[] = {
      {"swapped triples", 3, 3, &PixelRowForms::swapTriples, SwapTriples},
      {"firsts of triples", 3, 1, &PixelRowForms::firstOfTriples, FirstOfTriples},
      {"wide samples", 2, 1, &PixelRowForms::wideSamplesToBytes, WideSamplesToBytes},
  };
  const PixelRowForms& plain = PlainForms();
  std::mt19937 random(17);
  for (int32_t level : levels) {
    const PixelRowForms& vector = PixelRowFormsAt(level);
    for (uint32_t count : Widths()) {
      const std::string where =
          ", level " + std::to_string(level) + ", width " + std::to_string(count);
      for (const FormCase<ExpandRowFn>& e : expansions) {
        SCOPED_TRACE(e.name + where);
        const Bytes source = RandomBytes(random, size_t{count} * e.sourceBytes);
        const Pixels expected = Expand(plain.*e.form, source, count);
        EXPECT_EQ(Expand(vector.*e.form, source, count), expected);
        EXPECT_EQ(ExpandInPlace(vector.*e.form, source, count), expected);
        EXPECT_EQ(ExpandInPlace(plain.*e.form, source, count), expected);
        EXPECT_EQ(ExpandInPlace(e.chosen, source, count), expected);
      }
      for (const FormCase<PackRowFn>& p : packings) {
        for (bool swap : {false, true}) {
          SCOPED_TRACE(p.name + where + (swap ? ", swapped" : ""));
          const Bytes pixels = RandomBytes(random, size_t{count} * p.sourceBytes);
          const Bytes expected = Pack(plain.*p.form, pixels, count, swap, p.targetBytes);
          EXPECT_EQ(Pack(vector.*p.form, pixels, count, swap, p.targetBytes), expected);
          EXPECT_EQ(Pack(p.chosen, pixels, count, swap, p.targetBytes), expected);
          if (p.targetBytes != 1) continue;  // the rows of one byte a pixel shrink in place
          EXPECT_EQ(PackInPlace(vector.*p.form, pixels, count, swap, 1), expected);
          EXPECT_EQ(PackInPlace(plain.*p.form, pixels, count, swap, 1), expected);
        }
      }
      for (const FormCase<ByteRowFn>& c : changes) {
        SCOPED_TRACE(c.name + where);
        const Bytes from = RandomBytes(random, size_t{count} * c.sourceBytes);
        const Bytes expected = Change(plain.*c.form, from, count, c.targetBytes);
        EXPECT_EQ(Change(vector.*c.form, from, count, c.targetBytes), expected);
        EXPECT_EQ(Change(c.chosen, from, count, c.targetBytes), expected);
      }
    }
  }
}

// Compares function addresses, not results, because a level that chose a slower form would still
// give the right pixels. The AVX2 forms are looked up but not called, so this runs on processors
// without them.
TEST(PixelRows, EachLevelChoosesItsForms) {
  // The entries are matched to the fields by position. Neighbours such as the three byte changes
  // share one function type, so exchanging two of them would compile and only show as a failure
  // here.
  const PixelRowForms plain = {
      RgbToPixelsPlain,         GreyToPixelsPlain,       SwapTriplesPlain,
      FirstOfTriplesPlain,      WideSamplesToBytesPlain, PixelsToTriplesPlain,
      PixelsToGreyTriplesPlain, PixelsToGreyPlain,       PixelsToFirstsPlain};
  const PixelRowForms sse2 = {RgbToPixelsSse2,         GreyToPixelsSse2,       SwapTriplesSse2,
                              FirstOfTriplesSse2,      WideSamplesToBytesSse2, PixelsToTriplesSse2,
                              PixelsToGreyTriplesSse2, PixelsToGreySse2,       PixelsToFirstsSse2};
  const PixelRowForms avx2 = {RgbToPixelsAvx2,         GreyToPixelsAvx2,       SwapTriplesAvx2,
                              FirstOfTriplesAvx2,      WideSamplesToBytesAvx2, PixelsToTriplesAvx2,
                              PixelsToGreyTriplesAvx2, PixelsToGreyAvx2,       PixelsToFirstsAvx2};
  struct Choice {
    int32_t level;
    const PixelRowForms& forms;
  };
  for (const Choice& c :
       {Choice{0, plain}, Choice{1, plain}, Choice{2, plain}, Choice{3, sse2}, Choice{4, avx2}}) {
    const PixelRowForms& forms = PixelRowFormsAt(c.level);
    // The fields are gone through in three groups because a member pointer has one function type,
    // and the forms have three: expanding, byte changes and packing.
    for (ExpandRowFn PixelRowForms::*form :
         {&PixelRowForms::rgbToPixels, &PixelRowForms::greyToPixels}) {
      EXPECT_EQ(forms.*form, c.forms.*form) << c.level;
    }
    for (ByteRowFn PixelRowForms::*form :
         {&PixelRowForms::swapTriples, &PixelRowForms::firstOfTriples,
          &PixelRowForms::wideSamplesToBytes}) {
      EXPECT_EQ(forms.*form, c.forms.*form) << c.level;
    }
    for (PackRowFn PixelRowForms::*form :
         {&PixelRowForms::pixelsToTriples, &PixelRowForms::pixelsToGreyTriples,
          &PixelRowForms::pixelsToGrey, &PixelRowForms::pixelsToFirsts}) {
      EXPECT_EQ(forms.*form, c.forms.*form) << c.level;
    }
  }
}

// The firsts are byte 0 of the triples, the grey bytes byte 0 of the grey triples, and the grey
// triples the grey value of the triples, in the forms of every level.
TEST(PixelRows, FirstsAndGreyAreThoseOfTheTriples) {
  std::mt19937 random(23);
  for (int32_t level : RunnableLevels()) {
    const PixelRowForms& forms = PixelRowFormsAt(level);
    for (uint32_t count : Widths()) {
      for (bool swap : {false, true}) {
        const Bytes pixels = RandomBytes(random, 4 * size_t{count});
        // The expected firsts and greys are built from the triples of the same level, so this
        // checks that the forms of one level agree with each other.
        const Bytes triples = Pack(forms.pixelsToTriples, pixels, count, swap);
        Bytes greyTriples(triples.size()), grey(count), firsts(count);
        for (uint32_t x = 0; x < count; ++x) {
          firsts[x] = triples[3 * x];
          // Grey is taken from the triple after any exchange, so the weights follow the order of
          // the packed bytes, not that of the source pixel.
          grey[x] = Grey(triples[3 * x], triples[3 * x + 1], triples[3 * x + 2]);
          std::fill_n(greyTriples.begin() + 3 * x, 3, grey[x]);
        }
        EXPECT_EQ(Pack(forms.pixelsToGreyTriples, pixels, count, swap), greyTriples)
            << level << ", " << count;
        EXPECT_EQ(Pack(forms.pixelsToGrey, pixels, count, swap, 1), grey) << level << ", " << count;
        EXPECT_EQ(Pack(forms.pixelsToFirsts, pixels, count, swap, 1), firsts)
            << level << ", " << count;
      }
    }
  }
}

// The changes of triples against a reading triple by triple, in every form this processor runs
// and through the dispatch.
TEST(PixelRows, TripleChangesEqualATripleByTripleReading) {
  struct Case {
    FormCase<ByteRowFn> change;
    void (*expect)(const uint8_t* triple, uint8_t* target);
  };
  const Case cases[] = {
      {{"swapped", 3, 3, &PixelRowForms::swapTriples, SwapTriples},
       [](const uint8_t* triple, uint8_t* target) {
         target[0] = triple[2];
         target[1] = triple[1];
         target[2] = triple[0];
       }},
      {{"firsts", 3, 1, &PixelRowForms::firstOfTriples, FirstOfTriples},
       [](const uint8_t* triple, uint8_t* target) { target[0] = triple[0]; }},
  };
  std::mt19937 random(31);
  for (const Case& c : cases) {
    const FormCase<ByteRowFn>& change = c.change;
    for (uint32_t count : Widths()) {
      const Bytes triples = RandomBytes(random, 3 * size_t{count});
      Bytes expected(change.targetBytes * size_t{count});
      for (uint32_t x = 0; x < count; ++x)
        c.expect(&triples[3 * x], &expected[change.targetBytes * x]);
      for (int32_t level : RunnableLevels()) {
        EXPECT_EQ(Change(PixelRowFormsAt(level).*change.form, triples, count, change.targetBytes),
                  expected)
            << change.name << ", level " << level << ", width " << count;
      }
      EXPECT_EQ(Change(change.chosen, triples, count, change.targetBytes), expected)
          << change.name << ", width " << count;
    }
  }
}

TEST(PixelRows, BitsEqualABitByBitReading) {
  std::mt19937 random(19);
  for (uint32_t count : Widths()) {
    // Rounded up to whole bytes: 10 pixels need (10 + 7) div 8 = 2 bytes. The unused low bits of
    // the last byte are random too, so they must not affect the pixels.
    const Bytes bits = RandomBytes(random, (size_t{count} + 7) / 8);
    Pixels expected(count);
    // Pixel 9 is in byte 1 at shift 7 - 1 = 6, the second bit from the top.
    for (uint32_t x = 0; x < count; ++x)
      expected[x] = (bits[x / 8] >> (7 - x % 8) & 1) != 0 ? 0xFF000000 : 0xFFFFFFFF;
    EXPECT_EQ(Expand(BitsToPixels, bits, count), expected) << "width " << count;
  }
}

}  // namespace
