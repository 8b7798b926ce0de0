#include "quantize/dither_true_color.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "core/allocate.h"
#include "core/byte_counts.h"
#include "core/sse2_target.h"
#include "platform/processor_level.h"

namespace {

// Sixteen times the error that has reached one pixel, per byte; the fourth is unused, so that
// an entry fills a vector register.
struct Error {
  int32_t byte[4];
};

constexpr uint32_t kCacheEntries = 1u << 18;

inline uint32_t CacheKey(uint32_t b0, uint32_t b1, uint32_t b2) {
  return (b0 >> 2) << 12 | (b1 >> 2) << 6 | b2 >> 2;
}

// The entry the tree gives a colour, found once per cache key: below the parent of the node
// where the colour's descent ends.
uint32_t EntryFor(const ColorTree& tree, uint32_t b0, uint32_t b1, uint32_t b2) {
  const uint8_t colour[3] = {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1),
                             static_cast<uint8_t>(b2)};
  const ColorNode& end = tree.Descend(colour);
  return tree.FindClosest(*end.parent, colour, 0);
}

// The bytes of palette entries as four 32-bit lanes each, the fourth 0.
using EntryLanes = int32_t[4];

void CopyLanes(const uint8_t* entry, EntryLanes& lanes) {
  for (int c = 0; c < 3; ++c)
    lanes[c] = entry[c];
  lanes[3] = 0;
}

// The cache of any palette: one 16-bit index per key, -1 until first needed.
class IndexCache {
 public:
  IndexCache(const ColorTree& tree, int16_t* indices) : tree_(tree), indices_(indices) {
    std::fill_n(indices, kCacheEntries, -1);
    for (uint32_t i = 0; i < tree.colourCount(); ++i)
      CopyLanes(tree.image().palette[i], entries_[i]);
  }
  using Storage = int16_t;
  static constexpr size_t kSize = kCacheEntries;

  uint32_t IndexFor(uint32_t b0, uint32_t b1, uint32_t b2) const {
    int16_t& cached = indices_[CacheKey(b0, b1, b2)];
    if (cached < 0) cached = static_cast<int16_t>(EntryFor(tree_, b0, b1, b2));
    return static_cast<uint32_t>(cached);
  }
  const int32_t* Entry(uint32_t index) const { return entries_[index]; }

 private:
  const ColorTree& tree_;
  int16_t* const indices_;
  EntryLanes entries_[256];
};

// The cache of a palette of at most two entries, the reduction to black and white: a byte per
// key (0 not yet known, else the index plus 1), and the two entries kept at hand.
class TwoEntryCache {
 public:
  TwoEntryCache(const ColorTree& tree, uint8_t* bits) : tree_(tree), bits_(bits) {
    std::memset(bits, 0, kSize);
    for (uint32_t i = 0; i < 2; ++i)
      CopyLanes(tree.image().palette[i], entries_[i]);
  }
  using Storage = uint8_t;
  static constexpr size_t kSize = kCacheEntries;

  uint32_t IndexFor(uint32_t b0, uint32_t b1, uint32_t b2) const {
    uint8_t& byte = bits_[CacheKey(b0, b1, b2)];
    uint32_t known = byte;
    if (known == 0) {
      known = EntryFor(tree_, b0, b1, b2) + 1;
      byte = static_cast<uint8_t>(known);
    }
    return known - 1;
  }
  const int32_t* Entry(uint32_t index) const { return entries_[index != 0 ? 1 : 0]; }

 private:
  const ColorTree& tree_;
  uint8_t* const bits_;
  EntryLanes entries_[2];
};

// One row in scan order, kStep +1 (left to right) or -1. A pixel's error goes 7 sixteenths to
// the next pixel of its row, and 3, 5 and 1 to the pixels of the next row behind, below and
// ahead of it. The share of the next pixel is carried along rather than stored, as the error
// itself, which is also the share of the pixel below and ahead; the next row's entries are
// summed as the row goes and each stored once, when no later pixel adds to it. So every entry of
// next is written (the outer two take the shares pushed past either end and are never read), and
// current is only read.
template <int kStep, typename Cache>
void DitherRow(const Cache& cache, const uint8_t* source, uint32_t pixelBytes, uint8_t* target,
               uint32_t width, const Error* current, Error* next) {
  // Entry x + 1 belongs to pixel x. The pointers step along the row together, so that 32-bit
  // builds need no 64-bit index.
  const size_t first = kStep > 0 ? 0 : size_t{width} - 1;
  const ptrdiff_t pixelStep = kStep * static_cast<ptrdiff_t>(pixelBytes);
  const uint8_t* pixel = source + first * pixelBytes;
  uint8_t* out = target + first;
  const Error* here = current + first + 1;
  Error* done = next + first + 1 - kStep;  // next[x + 1 - step]
  int32_t behind[3] = {};                  // what next[x + 1 - step] holds so far
  int32_t below[3] = {};                   // ... and next[x + 1]: the error of the pixel before
  for (uint32_t i = 0; i < width; ++i, pixel += pixelStep, out += kStep, here += kStep) {
    uint32_t colour[3];
    for (int c = 0; c < 3; ++c) {
      colour[c] = static_cast<uint32_t>(
          std::clamp(pixel[c] + (here->byte[c] + 7 * below[c] + 8) / 16, 0, 255));
    }
    const uint32_t index = cache.IndexFor(colour[0], colour[1], colour[2]);
    *out = static_cast<uint8_t>(index);
    for (int c = 0; c < 3; ++c) {
      const int32_t error = static_cast<int32_t>(colour[c]) - cache.Entry(index)[c];
      done->byte[c] = behind[c] + 3 * error;
      behind[c] = below[c] + 5 * error;
      below[c] = error;
    }
    done += kStep;
  }
  // done is next[x + 1 - step] for x one step past the last pixel now.
  for (int c = 0; c < 3; ++c) {
    done->byte[c] = behind[c];
    done[kStep].byte[c] = below[c];
  }
}

// The low four bytes of a register as its four 32-bit lanes.
VORM_SSE2_INLINE __m128i WidenBytes(__m128i bytes) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
}

// The same row compiled for SSE2, each pixel's three sums in the lanes of one register: the
// shares carried along the row stay in two registers, where the 32-bit builds have too few
// general ones to hold them as six numbers. The fourth lanes stay 0.
template <int kStep, typename Cache>
VORM_SSE2 void DitherRowSse2(const Cache& cache, const uint8_t* source, uint32_t pixelBytes,
                             uint8_t* target, uint32_t width, const Error* current, Error* next) {
  const size_t first = kStep > 0 ? 0 : size_t{width} - 1;
  const ptrdiff_t pixelStep = kStep * static_cast<ptrdiff_t>(pixelBytes);
  const uint8_t* pixel = source + first * pixelBytes;
  uint8_t* out = target + first;
  const Error* here = current + first + 1;
  Error* done = next + first + 1 - kStep;
  const __m128i zero = _mm_setzero_si128();
  const __m128i eight = _mm_set1_epi32(8);
  const __m128i fifteen = _mm_set1_epi32(15);
  __m128i behind = zero;
  __m128i below = zero;
  for (uint32_t i = 0; i < width; ++i, pixel += pixelStep, out += kStep, here += kStep) {
    // (here + 7 below + 8) / 16 toward zero: a negative sum gains 15 before the shift.
    __m128i share =
        _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(here->byte)),
                      _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(below, 3), below), eight));
    share = _mm_add_epi32(share, _mm_and_si128(_mm_srai_epi32(share, 31), fifteen));
    const uint32_t bytes = pixel[0] | uint32_t{pixel[1]} << 8 | uint32_t{pixel[2]} << 16;
    const __m128i value = _mm_add_epi32(WidenBytes(_mm_cvtsi32_si128(static_cast<int>(bytes))),
                                        _mm_srai_epi32(share, 4));
    // Clamped to 0 to 255 by the saturating packs.
    const __m128i colour = _mm_packus_epi16(_mm_packs_epi32(value, zero), zero);
    const auto packed = static_cast<uint32_t>(_mm_cvtsi128_si32(colour));
    const uint32_t index = cache.IndexFor(packed & 0xFF, packed >> 8 & 0xFF, packed >> 16);
    *out = static_cast<uint8_t>(index);
    const __m128i error = _mm_sub_epi32(
        WidenBytes(colour), _mm_loadu_si128(reinterpret_cast<const __m128i*>(cache.Entry(index))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(done->byte),
                     _mm_add_epi32(behind, _mm_add_epi32(_mm_slli_epi32(error, 1), error)));
    behind = _mm_add_epi32(below, _mm_add_epi32(_mm_slli_epi32(error, 2), error));
    below = error;
    done += kStep;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(done->byte), behind);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(done[kStep].byte), below);
}

template <typename Cache>
using DitherRowFn = void (*)(const Cache&, const uint8_t*, uint32_t, uint8_t*, uint32_t,
                             const Error*, Error*);

template <typename Cache>
bool DitherWith(const ColorTree& tree, bool sse2) {
  const TreeImage& image = tree.image();
  // Two rows of width + 2 entries: entry x + 1 belongs to pixel x, the outer two take the
  // error pushed past either end of a row.
  const uint32_t entries = image.width + 2;
  if (!core::BufferBytes(uint64_t{entries} * sizeof(Error), 2)) return false;
  core::scoped_buffer<typename Cache::Storage> storage;
  core::scoped_buffer<Error> rows;
  if (!storage.TryReset(Cache::kSize) || !rows.TryReset(size_t{2} * entries)) return false;
  const Cache cache(tree, storage.get());
  // The first row reads what no row before it left.
  std::memset(rows.get(), 0, size_t{entries} * sizeof(Error));
  Error* current = rows.get();
  Error* next = current + entries;

  // Even rows go right to left, odd rows left to right.
  const DitherRowFn<Cache> leftward = sse2 ? DitherRowSse2<-1, Cache> : DitherRow<-1, Cache>;
  const DitherRowFn<Cache> rightward = sse2 ? DitherRowSse2<1, Cache> : DitherRow<1, Cache>;
  const uint8_t* sourceRow = image.source;
  uint8_t* targetRow = image.target;
  for (uint32_t y = 0; y < image.height; ++y) {
    const DitherRowFn<Cache> row = y % 2 == 0 ? leftward : rightward;
    row(cache, sourceRow, image.pixelBytes, targetRow, image.width, current, next);
    std::swap(current, next);
    sourceRow += image.sourceStride;
    targetRow += image.targetStride;
  }
  return true;
}

}  // namespace

bool DitherTrueColorWith(const ColorTree& tree, bool sse2) {
  return tree.colourCount() <= 2 ? DitherWith<TwoEntryCache>(tree, sse2)
                                 : DitherWith<IndexCache>(tree, sse2);
}

bool DitherTrueColor(const ColorTree& tree) {
  return DitherTrueColorWith(tree, ProcessorRunsSse2());
}
