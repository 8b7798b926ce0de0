// The vector form of the window masks, for the functions compiled for SSE2 to inline.
#ifndef VORM_PNM_WINDOW_MASKS_SSE2_H
#define VORM_PNM_WINDOW_MASKS_SSE2_H

#include <emmintrin.h>

#include "core/sse2_target.h"
#include "pnm/window_masks.h"

VORM_SSE2_INLINE WindowMasks WindowMasksSse2Inline(const uint8_t* window) {
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i space = _mm_set1_epi8(0x20);
  WindowMasks masks{0, 0};
  for (uint32_t part = 0; part < kWindowBytes / 16; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16 * part));
    // Unsigned comparisons by the minimum: a byte is at most m where min(byte, m) is the byte.
    const __m128i less = _mm_sub_epi8(bytes, zero);
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(less, nine), less);
    const __m128i blanks = _mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes);
    masks.digits |= WindowBits{static_cast<uint16_t>(_mm_movemask_epi8(digits))} << (16 * part);
    masks.blanks |= WindowBits{static_cast<uint16_t>(_mm_movemask_epi8(blanks))} << (16 * part);
  }
  return masks;
}

#endif
