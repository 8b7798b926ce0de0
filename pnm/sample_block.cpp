/*
 * Runs the shared window scan with the plain masks, over whole numbers or single bitmap digits.
 */
#include "pnm/sample_block.h"

#include "pnm/sample_block_scans.h"

uint32_t ScanSampleWindowsPlain(const uint8_t* at, const uint8_t* end, uint32_t* values,
                                uint32_t count, const uint8_t** next) {
  return ScanWindows<kWindowReach>(at, end, values, count, next, WindowScan<WindowMasksPlain>{});
}

uint32_t ScanBitmapWindowsPlain(const uint8_t* at, const uint8_t* end, uint8_t* black,
                                uint32_t count, const uint8_t** next) {
  // A digit is complete without a closing blank, so kWindowBytes are enough here.
  return ScanWindows<kWindowBytes>(at, end, black, count, next, WindowScan<WindowMasksPlain>{});
}
