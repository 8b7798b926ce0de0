// The AVX2 forms of the pixel-row changes: byte shuffles within each 16-byte lane of a 32-byte
// vector, and dword moves across the lanes. No build's baseline has AVX2, so only these
// functions are compiled for it; each hands the pixels that do not fill a whole round to its
// SSE2 form.
#include <immintrin.h>

#include "core/avx2_target.h"
#include "image/colours.h"
#include "image/pixel_rows_forms.h"

namespace {

VORM_AVX2_INLINE __m256i Load(const void* at) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

VORM_AVX2_INLINE void Store(void* at, __m256i value) {
  _mm256_storeu_si256(static_cast<__m256i*>(at), value);
}

// 16 bytes from low in the low lane, 16 from high in the high lane.
VORM_AVX2_INLINE __m256i LoadLanes(const void* low, const void* high) {
  const __m128i lowLane = _mm_loadu_si128(static_cast<const __m128i*>(low));
  const __m128i highLane = _mm_loadu_si128(static_cast<const __m128i*>(high));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lowLane), highLane, 1);
}

VORM_AVX2_INLINE __m256i Dwords(uint32_t value) {
  return _mm256_set1_epi32(static_cast<int>(value));
}

// The byte shuffle of a 16-byte lane, the same in both lanes: byte i of a lane becomes its byte
// at[i], or 0 where at[i] is negative.
VORM_AVX2_INLINE __m256i LaneShuffle(char b0, char b1, char b2, char b3, char b4, char b5, char b6,
                                     char b7, char b8, char b9, char b10, char b11, char b12,
                                     char b13, char b14, char b15) {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15));
}

// The first 12 bytes of each lane, then 8 bytes of no meaning: the 24 bytes of eight triples
// from two lanes of four each.
VORM_AVX2_INLINE __m256i JoinLanesOfTriples(__m256i lanes) {
  return _mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
}

// Four pixels in each lane from the first 12 of its 16 bytes red, green, blue.
VORM_AVX2_INLINE __m256i PixelsFromRgbLanes(__m256i lanes) {
  const __m256i spread = LaneShuffle(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  return _mm256_or_si256(_mm256_shuffle_epi8(lanes, spread), Dwords(0xFF000000));
}

// The grey value of eight pixels, one in each 32-bit lane, as GreyOfFour of the SSE2 forms:
// bytes 0 and 2 weighted in one multiplication of 16-bit pairs, byte 1 with alpha in another.
struct GreyOfEight {
  __m256i outerWeights;  // two 16-bit weights in each lane: byte 0's and byte 2's

  VORM_AVX2_INLINE __m256i operator()(__m256i pixels) const {
    const __m256i outer =
        _mm256_madd_epi16(_mm256_and_si256(pixels, Dwords(0x00FF00FF)), outerWeights);
    const __m256i middle =
        _mm256_madd_epi16(_mm256_srli_epi16(pixels, 8), Dwords(kGreyWeightGreen));
    return _mm256_srli_epi32(_mm256_add_epi32(outer, middle), 8);
  }
};

VORM_AVX2_INLINE GreyOfEight GreyWeights(bool swapRedBlue) {
  return {Dwords(OuterGreyWeights(swapRedBlue))};
}

// Byte 0 of the triple of eight pixels, one in each 32-bit lane: pixel byte 2 when swapped.
struct FirstOfEight {
  __m128i shift;

  VORM_AVX2_INLINE __m256i operator()(__m256i pixels) const {
    return _mm256_and_si256(_mm256_srl_epi32(pixels, shift), Dwords(0xFF));
  }
};

VORM_AVX2_INLINE FirstOfEight FirstOfTriple(bool swapRedBlue) {
  return {_mm_cvtsi32_si128(FirstOfTripleShift(swapRedBlue))};
}

// One byte of each pixel, 32 pixels a round: byteOfEight gives eight pixels' bytes, one in each
// 32-bit lane. The packs keep them (they fit 8 bits) but work lane by lane: the dwords of four
// pixels each come out in the order 0, 2, 4, 6, 1, 3, 5, 7. Answers the pixels done.
template <typename ByteOfEight>
VORM_AVX2_INLINE uint32_t PackBytesOfPixels(const uint8_t* pixels, uint8_t* bytes, uint32_t count,
                                            ByteOfEight byteOfEight) {
  uint32_t x = 0;
  for (; x + 32 <= count; x += 32) {
    const uint8_t* in = pixels + 4 * x;
    const __m256i a = byteOfEight(Load(in)), b = byteOfEight(Load(in + 32));
    const __m256i c = byteOfEight(Load(in + 64)), d = byteOfEight(Load(in + 96));
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    Store(bytes + x,
          _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
  }
  return x;
}

}  // namespace

VORM_AVX2 void RgbToPixelsAvx2(const uint8_t* rgb, uint32_t* pixels, uint32_t count) {
  uint32_t x = 0;
  // 32 pixels a round, loaded before any is stored: in place, the stores reach only bytes
  // already loaded, and the last load ends inside the row.
  for (; x + 34 <= count; x += 32) {
    const uint8_t* in = rgb + 3 * x;
    const __m256i a = LoadLanes(in, in + 12), b = LoadLanes(in + 24, in + 36);
    const __m256i c = LoadLanes(in + 48, in + 60), d = LoadLanes(in + 72, in + 84);
    Store(pixels + x, PixelsFromRgbLanes(a));
    Store(pixels + x + 8, PixelsFromRgbLanes(b));
    Store(pixels + x + 16, PixelsFromRgbLanes(c));
    Store(pixels + x + 24, PixelsFromRgbLanes(d));
  }
  RgbToPixelsSse2(rgb + 3 * x, pixels + x, count - x);
}

VORM_AVX2 void GreyToPixelsAvx2(const uint8_t* grey, uint32_t* pixels, uint32_t count) {
  // Both lanes hold the same 16 grey bytes; each shuffle spreads four of them in each lane.
  const __m256i first = _mm256_setr_epi8(0, 0, 0, -1, 1, 1, 1, -1, 2, 2, 2, -1, 3, 3, 3, -1,  //
                                         4, 4, 4, -1, 5, 5, 5, -1, 6, 6, 6, -1, 7, 7, 7, -1);
  const __m256i second =
      _mm256_setr_epi8(8, 8, 8, -1, 9, 9, 9, -1, 10, 10, 10, -1, 11, 11, 11, -1,  //
                       12, 12, 12, -1, 13, 13, 13, -1, 14, 14, 14, -1, 15, 15, 15, -1);
  const __m256i opaque = Dwords(0xFF000000);
  uint32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m256i g =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x)));
    Store(pixels + x, _mm256_or_si256(_mm256_shuffle_epi8(g, first), opaque));
    Store(pixels + x + 8, _mm256_or_si256(_mm256_shuffle_epi8(g, second), opaque));
  }
  GreyToPixelsSse2(grey + x, pixels + x, count - x);
}

VORM_AVX2 void PixelsToTriplesAvx2(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                                   bool swapRedBlue) {
  const __m256i pack = swapRedBlue
                           ? LaneShuffle(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                           : LaneShuffle(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  uint32_t x = 0;
  // Eight pixels a round, stored as 32 bytes of which the next round overwrites the last 8; the
  // last store ends inside the row.
  for (; x + 11 <= count; x += 8)
    Store(triples + 3 * x, JoinLanesOfTriples(_mm256_shuffle_epi8(Load(pixels + 4 * x), pack)));
  PixelsToTriplesSse2(pixels + 4 * x, triples + 3 * x, count - x, swapRedBlue);
}

VORM_AVX2 void PixelsToGreyTriplesAvx2(const uint8_t* pixels, uint8_t* triples, uint32_t count,
                                       bool swapRedBlue) {
  const __m256i triple = LaneShuffle(0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, -1, -1, -1, -1);
  uint32_t x = 0;
  // As PixelsToTriplesAvx2.
  const GreyOfEight greyOfEight = GreyWeights(swapRedBlue);
  for (; x + 11 <= count; x += 8) {
    const __m256i grey = greyOfEight(Load(pixels + 4 * x));
    Store(triples + 3 * x, JoinLanesOfTriples(_mm256_shuffle_epi8(grey, triple)));
  }
  PixelsToGreyTriplesSse2(pixels + 4 * x, triples + 3 * x, count - x, swapRedBlue);
}

VORM_AVX2 void PixelsToGreyAvx2(const uint8_t* pixels, uint8_t* grey, uint32_t count,
                                bool swapRedBlue) {
  const uint32_t x = PackBytesOfPixels(pixels, grey, count, GreyWeights(swapRedBlue));
  PixelsToGreySse2(pixels + 4 * x, grey + x, count - x, swapRedBlue);
}

VORM_AVX2 void PixelsToFirstsAvx2(const uint8_t* pixels, uint8_t* firsts, uint32_t count,
                                  bool swapRedBlue) {
  const uint32_t x = PackBytesOfPixels(pixels, firsts, count, FirstOfTriple(swapRedBlue));
  PixelsToFirstsSse2(pixels + 4 * x, firsts + x, count - x, swapRedBlue);
}

VORM_AVX2 void SwapTriplesAvx2(const uint8_t* triples, uint8_t* swapped, uint32_t count) {
  const __m256i swap = LaneShuffle(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1);
  uint32_t x = 0;
  // Eight triples a round, four in each lane, stored as PixelsToTriplesAvx2 stores them.
  for (; x + 11 <= count; x += 8) {
    const uint8_t* in = triples + 3 * x;
    Store(swapped + 3 * x, JoinLanesOfTriples(_mm256_shuffle_epi8(LoadLanes(in, in + 12), swap)));
  }
  SwapTriplesSse2(triples + 3 * x, swapped + 3 * x, count - x);
}

VORM_AVX2 void FirstOfTriplesAvx2(const uint8_t* triples, uint8_t* firsts, uint32_t count) {
  // Of 48 bytes in three lanes, the first bytes of the 16 triples lie at bytes 0, 3, ... 15 of
  // the first lane, 2, 5, ... 14 of the second and 1, 4, ... 13 of the third.
  const __m256i fromFirst = LaneShuffle(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i fromSecond =
      LaneShuffle(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
  const __m256i fromThird =
      LaneShuffle(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
  uint32_t x = 0;
  // 32 triples a round, two runs of 48 bytes side by side in the two halves of the vectors.
  for (; x + 32 <= count; x += 32) {
    const uint8_t* in = triples + 3 * x;
    const __m256i u = Load(in), v = Load(in + 32), w = Load(in + 64);
    const __m256i first = _mm256_blend_epi32(u, v, 0xF0);
    const __m256i second = _mm256_permute2x128_si256(u, w, 0x21);
    const __m256i third = _mm256_blend_epi32(v, w, 0xF0);
    Store(firsts + x, _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(first, fromFirst),
                                                      _mm256_shuffle_epi8(second, fromSecond)),
                                      _mm256_shuffle_epi8(third, fromThird)));
  }
  FirstOfTriplesSse2(triples + 3 * x, firsts + x, count - x);
}

VORM_AVX2 void WideSamplesToBytesAvx2(const uint8_t* wide, uint8_t* bytes, uint32_t count) {
  const __m256i bigEndian = LaneShuffle(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  const __m256i half = _mm256_set1_epi16(128);
  uint32_t x = 0;
  for (; x + 32 <= count; x += 32) {
    __m256i sixteen[2];
    for (int i = 0; i < 2; ++i) {
      const __m256i v = _mm256_shuffle_epi8(Load(wide + 2 * x + 32 * i), bigEndian);
      // As in the SSE2 form: (t - t div 256) div 256 with t = v + 128, saturated.
      const __m256i t = _mm256_adds_epu16(v, half);
      sixteen[i] = _mm256_srli_epi16(_mm256_sub_epi16(t, _mm256_srli_epi16(t, 8)), 8);
    }
    // The pack works lane by lane: quarters 0, 2, 1, 3 of the samples.
    const __m256i packed = _mm256_packus_epi16(sixteen[0], sixteen[1]);
    Store(bytes + x, _mm256_permute4x64_epi64(packed, 0xD8));
  }
  WideSamplesToBytesSse2(wide + 2 * x, bytes + x, count - x);
}
