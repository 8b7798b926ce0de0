// Where the digits and the blanks (bytes up to 0x20) lie in a window of 64 bytes: bit i of each
// mask stands for byte i. A plain form and a vector form for processors of level 3 (SSE2) give
// the same masks; WindowMasksOf picks the form by the processor level probed at load.
#ifndef VORM_PNM_WINDOW_MASKS_H
#define VORM_PNM_WINDOW_MASKS_H

#include <cstdint>

inline constexpr uint32_t kWindowBytes = 64;

struct WindowMasks {
  uint64_t digits;
  uint64_t blanks;
};

WindowMasks WindowMasksOf(const uint8_t* window);
WindowMasks WindowMasksPlain(const uint8_t* window);
WindowMasks WindowMasksSse2(const uint8_t* window);

#endif
