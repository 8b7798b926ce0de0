// Where the digits and the blanks (bytes up to 0x20) lie in a window of as many bytes as a
// register has bits: bit i of each mask stands for byte i. A plain form and a vector form for
// processors of level 3 (SSE2) give the same masks.
#ifndef VORM_PNM_WINDOW_MASKS_H
#define VORM_PNM_WINDOW_MASKS_H

#include <cstdint>

// A mask fits one register, so that it is shifted and its lowest bit found in one instruction:
// 32-bit processors take a 64-bit word's trailing zeros in a library call.
#if UINTPTR_MAX > 0xFFFFFFFFu
using WindowBits = uint64_t;
#else
using WindowBits = uint32_t;
#endif

inline constexpr uint32_t kWindowBytes = 8 * sizeof(WindowBits);
// The bytes a sample scan may read from where it starts: the window and the eight bytes that
// the conversion of its last number loads.
inline constexpr uint32_t kWindowReach = kWindowBytes + 8;

struct WindowMasks {
  WindowBits digits;
  WindowBits blanks;
};

// The index of the lowest bit set in bits, which is not 0.
inline uint32_t LowestBit(WindowBits bits) {
  if constexpr (sizeof(WindowBits) == 8) {
    return static_cast<uint32_t>(__builtin_ctzll(bits));
  } else {
    return static_cast<uint32_t>(__builtin_ctz(bits));
  }
}

// The index of the highest bit set in bits, which is not 0.
inline uint32_t HighestBit(WindowBits bits) {
  if constexpr (sizeof(WindowBits) == 8) {
    return 63 - static_cast<uint32_t>(__builtin_clzll(bits));
  } else {
    return 31 - static_cast<uint32_t>(__builtin_clz(bits));
  }
}

WindowMasks WindowMasksPlain(const uint8_t* window);
WindowMasks WindowMasksSse2(const uint8_t* window);

#endif
