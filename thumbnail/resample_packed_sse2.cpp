// The packed path with SSE2: the two neighbours of a sample are loaded as one 8-byte pair,
// widened to 16-bit lanes and weighted in one multiplication; two output pixels are finished
// together. Whole ratios need no weights at all. The 32-bit builds target processors without SSE2,
// so only these functions are compiled for it.
#include <emmintrin.h>

#include "core/sse2_target.h"
#include "thumbnail/packed_position.h"
#include "thumbnail/resample_row.h"

namespace {

// The weights of a pixel pair for each 8-bit weight t: 256 - t in lanes 0 to 3 (the left
// pixel), t in lanes 4 to 7 (its right-hand neighbour).
struct alignas(16) PairWeightTable {
  uint16_t lanes[256][8];
};

constexpr PairWeightTable MakePairWeights() {
  PairWeightTable table = {};
  for (int t = 0; t < 256; ++t) {
    for (int lane = 0; lane < 4; ++lane) {
      table.lanes[t][lane] = static_cast<uint16_t>(256 - t);
      table.lanes[t][lane + 4] = static_cast<uint16_t>(t);
    }
  }
  return table;
}

constexpr PairWeightTable kPairWeights = MakePairWeights();

// The sample at a position, still scaled by 256 and split in two: the left pixel's weighted
// channels in lanes 0 to 3, the right-hand neighbour's in lanes 4 to 7. Products fit 16 bits
// unsigned (255 * 256 at most), and so do their sums.
VORM_SSE2_INLINE __m128i WeightedPair(const uint32_t* source, PackedPosition at) {
  const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + at.whole));
  const __m128i weights =
      _mm_load_si128(reinterpret_cast<const __m128i*>(kPairWeights.lanes[at.fraction >> 7]));
  return _mm_mullo_epi16(_mm_unpacklo_epi8(pair, _mm_setzero_si128()), weights);
}

// Samples A and B of the output pixel at `at` (A in lanes 0 to 3, B in 4 to 7); next is the
// position of the following output pixel, whose whole part less one is B's.
VORM_SSE2_INLINE __m128i SamplePair(const uint32_t* source, PackedPosition at,
                                    PackedPosition next) {
  const __m128i a = WeightedPair(source, at);
  const __m128i b = WeightedPair(source, {next.whole - 1, next.fraction});
  return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
}

// A whole ratio makes every fraction 0: each sample is a source pixel, and each output pixel
// the mean of the first and the last pixel of its span. Four output pixels at a time.
VORM_SSE2_INLINE void MeansOfSpanEnds(const uint32_t* source, uint32_t span, uint32_t* destination,
                                      int32_t destinationWidth) {
  const auto pixelAt = [source](size_t x) { return static_cast<int>(source[x]); };
  const __m128i low7 = _mm_set1_epi8(0x7F);
  int32_t k = 0;
  for (; k + 3 < destinationWidth; k += 4) {
    const size_t first = static_cast<size_t>(k) * span, last = first + span - 1;
    const __m128i a = _mm_set_epi32(pixelAt(first + 3 * span), pixelAt(first + 2 * span),
                                    pixelAt(first + span), pixelAt(first));
    const __m128i b = _mm_set_epi32(pixelAt(last + 3 * span), pixelAt(last + 2 * span),
                                    pixelAt(last + span), pixelAt(last));
    // (a + b) >> 1 in each byte: the bits both have, plus half of those only one has.
    const __m128i mean = _mm_add_epi8(_mm_and_si128(a, b),
                                      _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(a, b), 1), low7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + k), mean);
  }
  PackedPixels(source, {span, 0}, {static_cast<uint32_t>(k) * span, 0}, destination, k,
               destinationWidth);
}

}  // namespace

VORM_SSE2 void ResamplePackedSse2(const uint32_t* source, int32_t sourceWidth,
                                  uint32_t* destination, int32_t destinationWidth) {
  const PackedPosition step = PackedStep(sourceWidth, destinationWidth);
  if (step.fraction == 0) {
    MeansOfSpanEnds(source, step.whole, destination, destinationWidth);
    return;
  }
  const auto lastPixel = static_cast<uint32_t>(sourceWidth - 1);
  PackedPosition at = {0, 0};
  int32_t k = 0;
  for (; k + 1 < destinationWidth; k += 2) {
    const PackedPosition second = Advance(at, step);
    const PackedPosition next = Advance(second, step);
    // A pair from the last pixel would read past the row: the rest goes one channel at a time.
    if (next.whole - 1 >= lastPixel) break;
    const __m128i first = SamplePair(source, at, second);
    const __m128i other = SamplePair(source, second, next);
    // (A + B) >> 1 of both pixels, then narrowed to bytes.
    const __m128i means = _mm_srli_epi16(
        _mm_add_epi16(_mm_unpacklo_epi64(first, other), _mm_unpackhi_epi64(first, other)), 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + k), _mm_packus_epi16(means, means));
    at = next;
  }
  PackedPixels(source, step, at, destination, k, destinationWidth);
}
