// The vector forms of the pixel-row changes. The 32-bit builds target processors without SSE2,
// so only these functions are compiled for it; each hands the pixels that do not fill a whole
// vector to its plain form.
#include <emmintrin.h>

#include <cstring>

#include "core/sse2_target.h"
#include "image/colours.h"
#include "image/pixel_rows_forms.h"

namespace {

VORM_SSE2_INLINE __m128i Load(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

VORM_SSE2_INLINE void Store(void* at, __m128i value) {
  _mm_storeu_si128(static_cast<__m128i*>(at), value);
}

VORM_SSE2_INLINE __m128i Dwords(uint32_t value) {
  return _mm_set1_epi32(static_cast<int>(value));
}

// Bytes 0 and 2 of every 32-bit lane exchanged, byte 3 cleared.
VORM_SSE2_INLINE __m128i SwapOuterBytes(__m128i lanes) {
  const __m128i rotated = _mm_or_si128(_mm_slli_epi32(lanes, 16), _mm_srli_epi32(lanes, 16));
  return _mm_or_si128(_mm_and_si128(rotated, Dwords(0x00FF00FF)),
                      _mm_and_si128(lanes, Dwords(0x0000FF00)));
}

// The first four triples of 16 bytes, one in the low three bytes of each 32-bit lane (the
// fourth byte is the next triple's first).
VORM_SSE2_INLINE __m128i SpreadTriples(__m128i bytes) {
  const __m128i firstTwo = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
  const __m128i lastTwo = _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
  return _mm_unpacklo_epi64(firstTwo, lastTwo);
}

// Four pixels from the first 12 of 16 bytes red, green, blue.
VORM_SSE2_INLINE __m128i FourFromRgb(__m128i bytes) {
  return _mm_or_si128(SwapOuterBytes(SpreadTriples(bytes)), Dwords(0xFF000000));
}

// Four 32-bit lanes whose byte 3 is clear, written as 12 bytes: the first three of each lane.
VORM_SSE2_INLINE void StoreTriples(uint8_t* at, __m128i lanes) {
  const __m128i low = _mm_and_si128(lanes, _mm_set_epi32(0, -1, 0, -1));
  const __m128i high = _mm_srli_epi64(_mm_and_si128(lanes, _mm_set_epi32(-1, 0, -1, 0)), 8);
  // Six bytes in each 64-bit half, then the upper six moved down next to the lower ones.
  const __m128i halves = _mm_or_si128(low, high);
  const __m128i packed =
      _mm_or_si128(_mm_move_epi64(halves), _mm_slli_si128(_mm_srli_si128(halves, 8), 6));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(at), packed);
  const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
  std::memcpy(at + 8, &last, 4);
}

// The grey value of four pixels, one in each 32-bit lane: bytes 0 and 2 weighted in one
// multiplication of 16-bit pairs, byte 1 in another (its pair's other weight, for alpha, 0).
struct GreyOfFour {
  __m128i outerWeights;  // two 16-bit weights in each lane: byte 0's and byte 2's
  __m128i middleWeight;

  VORM_SSE2_INLINE __m128i operator()(__m128i pixels) const {
    const __m128i low = Dwords(0x00FF00FF);
    const __m128i outer = _mm_madd_epi16(_mm_and_si128(pixels, low), outerWeights);
    const __m128i middle =
        _mm_madd_epi16(_mm_and_si128(_mm_srli_epi32(pixels, 8), low), middleWeight);
    return _mm_srli_epi32(_mm_add_epi32(outer, middle), 8);
  }
};

VORM_SSE2_INLINE GreyOfFour GreyWeights(bool swapRedBlue) {
  return {Dwords(OuterGreyWeights(swapRedBlue)), Dwords(kGreyWeightGreen)};
}

// Byte 0 of the triple of four pixels, one in each 32-bit lane: pixel byte 2 when swapped.
struct FirstOfFour {
  __m128i shift;

  VORM_SSE2_INLINE __m128i operator()(__m128i pixels) const {
    return _mm_and_si128(_mm_srl_epi32(pixels, shift), Dwords(0xFF));
  }
};

VORM_SSE2_INLINE FirstOfFour FirstOfTriple(bool swapRedBlue) {
  return {_mm_cvtsi32_si128(FirstOfTripleShift(swapRedBlue))};
}

// One byte of each pixel, sixteen pixels a round: byteOfFour gives four pixels' bytes, one in
// each 32-bit lane; they fit 16 bits and 8 bits, so the packs keep them. Answers the pixels
// done.
template <typename ByteOfFour>
VORM_SSE2_INLINE uint32_t PackBytesOfPixels(const uint8_t* pixels, uint8_t* bytes, uint32_t count,
                                            ByteOfFour byteOfFour) {
  uint32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const uint8_t* in = pixels + 4 * x;
    const __m128i a = byteOfFour(Load(in)), b = byteOfFour(Load(in + 16));
    const __m128i c = byteOfFour(Load(in + 32)), d = byteOfFour(Load(in + 48));
    Store(bytes + x, _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
  }
  return x;
}

// Bytes 0, 3, 6 and 9 of 16 bytes, in the first 32-bit lane.
VORM_SSE2_INLINE __m128i FirstsOfFour(__m128i bytes) {
  const __m128i zeroAndThree = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 3));
  const __m128i sixAndNine = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
  return _mm_unpacklo_epi16(zeroAndThree, sixAndNine);
}

}  // namespace

VORM_SSE2 void RgbToPixelsSse2(const uint8_t* rgb, uint32_t* pixels, uint32_t count) {
  uint32_t x = 0;
  // Sixteen pixels a round, loaded before any is stored: in place, the stores reach only bytes
  // already loaded, and the last load ends inside the row.
  for (; x + 18 <= count; x += 16) {
    const uint8_t* in = rgb + 3 * x;
    const __m128i a = Load(in), b = Load(in + 12), c = Load(in + 24), d = Load(in + 36);
    Store(pixels + x, FourFromRgb(a));
    Store(pixels + x + 4, FourFromRgb(b));
    Store(pixels + x + 8, FourFromRgb(c));
    Store(pixels + x + 12, FourFromRgb(d));
  }
  RgbToPixelsPlain(rgb + 3 * x, pixels + x, count - x);
}

VORM_SSE2 void GreyToPixelsSse2(const uint8_t* grey, uint32_t* pixels, uint32_t count) {
  const __m128i opaque = Dwords(0xFF000000);
  uint32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m128i g = Load(grey + x);
    const __m128i low = _mm_unpacklo_epi8(g, g), high = _mm_unpackhi_epi8(g, g);
    Store(pixels + x, _mm_or_si128(_mm_unpacklo_epi16(low, low), opaque));
    Store(pixels + x + 4, _mm_or_si128(_mm_unpackhi_epi16(low, low), opaque));
    Store(pixels + x + 8, _mm_or_si128(_mm_unpacklo_epi16(high, high), opaque));
    Store(pixels + x + 12, _mm_or_si128(_mm_unpackhi_epi16(high, high), opaque));
  }
  GreyToPixelsPlain(grey + x, pixels + x, count - x);
}

VORM_SSE2 void PixelsToTriplesSse2(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                                   bool swapRedBlue) {
  uint32_t x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i four = Load(pixels + 4 * x);
    StoreTriples(triples + 3 * x,
                 swapRedBlue ? SwapOuterBytes(four) : _mm_and_si128(four, Dwords(0x00FFFFFF)));
  }
  PixelsToTriplesPlain(pixels + 4 * x, triples + 3 * x, count - x, swapRedBlue);
}

VORM_SSE2 void PixelsToGreyTriplesSse2(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                                       bool swapRedBlue) {
  const GreyOfFour greyOfFour = GreyWeights(swapRedBlue);
  uint32_t x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i grey = greyOfFour(Load(pixels + 4 * x));
    const __m128i tripled =
        _mm_or_si128(_mm_or_si128(grey, _mm_slli_epi32(grey, 8)), _mm_slli_epi32(grey, 16));
    StoreTriples(triples + 3 * x, tripled);
  }
  PixelsToGreyTriplesPlain(pixels + 4 * x, triples + 3 * x, count - x, swapRedBlue);
}

VORM_SSE2 void PixelsToGreySse2(const uint8_t* pixels, uint8_t* grey, uint32_t count,
                                bool swapRedBlue) {
  const uint32_t x = PackBytesOfPixels(pixels, grey, count, GreyWeights(swapRedBlue));
  PixelsToGreyPlain(pixels + 4 * x, grey + x, count - x, swapRedBlue);
}

VORM_SSE2 void PixelsToFirstsSse2(const uint8_t* pixels, uint8_t* firsts, uint32_t count,
                                  bool swapRedBlue) {
  const uint32_t x = PackBytesOfPixels(pixels, firsts, count, FirstOfTriple(swapRedBlue));
  PixelsToFirstsPlain(pixels + 4 * x, firsts + x, count - x, swapRedBlue);
}

VORM_SSE2 void SwapTriplesSse2(const uint8_t* triples, uint8_t* swapped, uint32_t count) {
  uint32_t x = 0;
  // Four triples a round, from a load of 16 bytes that ends inside the row.
  for (; x + 6 <= count; x += 4) {
    StoreTriples(swapped + 3 * x, SwapOuterBytes(SpreadTriples(Load(triples + 3 * x))));
  }
  SwapTriplesPlain(triples + 3 * x, swapped + 3 * x, count - x);
}

VORM_SSE2 void FirstOfTriplesSse2(const uint8_t* triples, uint8_t* firsts, uint32_t count) {
  uint32_t x = 0;
  // Sixteen triples a round; the last load ends inside the row.
  for (; x + 18 <= count; x += 16) {
    const uint8_t* in = triples + 3 * x;
    const __m128i a = FirstsOfFour(Load(in)), b = FirstsOfFour(Load(in + 12));
    const __m128i c = FirstsOfFour(Load(in + 24)), d = FirstsOfFour(Load(in + 36));
    Store(firsts + x, _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d)));
  }
  FirstOfTriplesPlain(triples + 3 * x, firsts + x, count - x);
}

VORM_SSE2 void WideSamplesToBytesSse2(const uint8_t* wide, uint8_t* bytes, uint32_t count) {
  const __m128i half = _mm_set1_epi16(128);
  uint32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    __m128i eight[2];
    for (int i = 0; i < 2; ++i) {
      const __m128i stored = Load(wide + 2 * x + 16 * i);
      const __m128i v = _mm_or_si128(_mm_slli_epi16(stored, 8), _mm_srli_epi16(stored, 8));
      // (v + 128) div 257 as (t - t div 256) div 256 with t = v + 128; t saturates at 65535
      // from v = 65407 on, where both give 255.
      const __m128i t = _mm_adds_epu16(v, half);
      eight[i] = _mm_srli_epi16(_mm_sub_epi16(t, _mm_srli_epi16(t, 8)), 8);
    }
    Store(bytes + x, _mm_packus_epi16(eight[0], eight[1]));
  }
  WideSamplesToBytesPlain(wide + 2 * x, bytes + x, count - x);
}
