// The window scans with the vector form of the masks, inlined into them; the 32-bit builds target
// processors without SSE2, so only these functions are compiled for it, every call in them inlined
// (the masks' vector code cannot be inlined into the plain template alone).
#include "core/sse2_target.h"
#include "pnm/sample_block.h"
#include "pnm/sample_block_scans.h"
#include "pnm/window_masks_sse2.h"

VORM_SSE2 __attribute__((flatten)) uint32_t ScanSampleWindowSse2(const uint8_t* at,
                                                                 uint32_t* values, uint32_t count,
                                                                 const uint8_t** next) {
  return ScanSampleWindowBy<WindowMasksSse2Inline>(at, values, count, next);
}

VORM_SSE2 __attribute__((flatten)) uint32_t ScanBitmapWindowSse2(const uint8_t* at, uint8_t* black,
                                                                 uint32_t count,
                                                                 const uint8_t** next) {
  return ScanBitmapWindowBy<WindowMasksSse2Inline>(at, black, count, next);
}
