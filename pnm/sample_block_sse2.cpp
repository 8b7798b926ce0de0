// The window scans with the vector form of the masks, inlined into them; the 32-bit builds target
// processors without SSE2, so only these functions are compiled for it, every call in them inlined
// (the masks' vector code cannot be inlined into the plain template alone).
#include "core/sse2_target.h"
#include "pnm/sample_block.h"
#include "pnm/sample_block_scans.h"
#include "pnm/window_masks_sse2.h"

VORM_SSE2 __attribute__((flatten)) uint32_t ScanSampleWindowsSse2(const uint8_t* at,
                                                                  const uint8_t* end,
                                                                  uint32_t* values, uint32_t count,
                                                                  const uint8_t** next) {
  return ScanWindows<kWindowReach>(at, end, values, count, next,
                                   WindowScan<WindowMasksSse2Inline>{});
}

VORM_SSE2 __attribute__((flatten)) uint32_t ScanBitmapWindowsSse2(const uint8_t* at,
                                                                  const uint8_t* end,
                                                                  uint8_t* black, uint32_t count,
                                                                  const uint8_t** next) {
  return ScanWindows<kWindowBytes>(at, end, black, count, next,
                                   WindowScan<WindowMasksSse2Inline>{});
}
