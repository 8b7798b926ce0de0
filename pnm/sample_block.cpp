#include "pnm/sample_block.h"

#include "pnm/sample_block_scans.h"

uint32_t ScanSampleWindowPlain(const uint8_t* at, uint32_t* values, uint32_t count,
                               const uint8_t** next) {
  return ScanSampleWindowBy<WindowMasksPlain>(at, values, count, next);
}

uint32_t ScanBitmapWindowPlain(const uint8_t* at, uint8_t* black, uint32_t count,
                               const uint8_t** next) {
  return ScanBitmapWindowBy<WindowMasksPlain>(at, black, count, next);
}
