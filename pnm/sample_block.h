// The ASCII samples of windows of buffered bytes taken at once: the masks of the digits and the
// blanks show where every number starts and ends, so the numbers are converted independently of
// each other instead of each scan starting where the last one ended. Each scan has a plain form
// and one for processors of level 3 (SSE2), which give the same answers; ScanForm picks the form
// by the processor level probed at load.
#ifndef VORM_PNM_SAMPLE_BLOCK_H
#define VORM_PNM_SAMPLE_BLOCK_H

#include <cstdint>

#include "platform/processor_level.h"
#include "pnm/window_masks.h"

template <typename Value>
using WindowScanFn = uint32_t (*)(const uint8_t* at, const uint8_t* end, Value* values,
                                  uint32_t count, const uint8_t** next);

// The form of a scan that this processor runs.
template <typename Value>
inline WindowScanFn<Value> ScanForm(WindowScanFn<Value> plain, WindowScanFn<Value> sse2) {
  return ProcessorRunsSse2() ? sse2 : plain;
}

// Up to count numbers from windows at at, one after another while kWindowReach bytes up to end
// are there, as reading them one after another from at would yield them: in each window, the
// numbers of up to eight digits that it holds whole with the blank that ends each, before the
// first byte that is neither a digit nor a blank and before any longer number; the windows stop
// at the first that gives none. The answer is how many; *next is set after the blank that ended
// the last one. 0 leaves the reading to the one-sample path.
uint32_t ScanSampleWindowsPlain(const uint8_t* at, const uint8_t* end, uint32_t* values,
                                uint32_t count, const uint8_t** next);
uint32_t ScanSampleWindowsSse2(const uint8_t* at, const uint8_t* end, uint32_t* values,
                               uint32_t count, const uint8_t** next);

// Up to count P1 digits (1 black for any digit but '0', 0 for '0') from windows at at, one after
// another while kWindowBytes bytes up to end are there, as reading them one after another would
// yield them: in each window, the digits among the blanks before the first byte that is neither;
// the windows stop at the first that gives none. The answer is how many; *next is set after the
// last digit taken.
uint32_t ScanBitmapWindowsPlain(const uint8_t* at, const uint8_t* end, uint8_t* black,
                                uint32_t count, const uint8_t** next);
uint32_t ScanBitmapWindowsSse2(const uint8_t* at, const uint8_t* end, uint8_t* black,
                               uint32_t count, const uint8_t** next);

#endif
