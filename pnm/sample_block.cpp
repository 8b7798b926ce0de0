#include "pnm/sample_block.h"

#include "pnm/sample_block_scans.h"

uint32_t ScanSampleWindowsPlain(const uint8_t* at, const uint8_t* end, uint32_t* values,
                                uint32_t count, const uint8_t** next) {
  return ScanSampleWindowsBy<WindowMasksPlain>(at, end, values, count, next);
}

uint32_t ScanBitmapWindowsPlain(const uint8_t* at, const uint8_t* end, uint8_t* black,
                                uint32_t count, const uint8_t** next) {
  return ScanBitmapWindowsBy<WindowMasksPlain>(at, end, black, count, next);
}
