// The window scans of sample_block.h over the masks of one form: each form's file instantiates
// them with its own masks, which are then worked out inline, one call per window.
#ifndef VORM_PNM_SAMPLE_BLOCK_SCANS_H
#define VORM_PNM_SAMPLE_BLOCK_SCANS_H

#include <cstring>

#include "pnm/window_masks.h"

// The bits below the first byte that is neither a digit nor a blank (all of them if none).
inline WindowBits BeforeOther(const WindowMasks& masks) {
  const WindowBits other = ~(masks.digits | masks.blanks);
  return other == 0 ? ~WindowBits{0} : (other & (0 - other)) - 1;
}

// The number of length digits at at, kDigits at most (4 or 8): the digits are moved to the top
// of a word of kDigits bytes, zeros below them, and paired up by the usual multiplies.
template <uint32_t kDigits>
inline uint32_t NumberOf(const uint8_t* at, uint32_t length) {
  if (kDigits == 4) {
    uint32_t digits;
    std::memcpy(&digits, at, 4);
    digits = (digits ^ 0x30303030) << (8 * (4 - length));
    digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF;
    return (digits * 100 + (digits >> 16)) & 0xFFFF;
  }
  uint64_t digits;
  std::memcpy(&digits, at, 8);
  digits = (digits ^ 0x3030303030303030) << (8 * (8 - length));
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
  return static_cast<uint32_t>(digits * 10000 + (digits >> 32));
}

// The numbers from the first start and end bits on, in pairs, each number's value apart from
// the others': the loop carries only the clearing of the lowest bits and the place of the next
// value, few enough for the registers of 32-bit processors. The last end taken, the highest of
// those cleared, gives the byte after it once the loop is done.
template <uint32_t kDigits>
inline uint32_t TakeNumbers(const uint8_t* at, WindowBits starts, const WindowBits ends,
                            uint32_t* values, uint32_t count, const uint8_t** next) {
  uint32_t* const stop = values + count;
  uint32_t* value = values;
  WindowBits left = ends;
  for (; left != 0 && value != stop; starts &= starts - 1, left &= left - 1) {
    const uint32_t first = LowestBit(starts);
    const uint32_t length = LowestBit(left) - first + 1;
    if (length > kDigits) break;
    *value++ = NumberOf<kDigits>(at + first, length);
  }
  const WindowBits taken = ends ^ left;
  *next = taken == 0 ? at : at + HighestBit(taken) + 2;
  return static_cast<uint32_t>(value - values);
}

// One window scanned with the masks of kMasksOf: its numbers into 32-bit values (P2, P3), or its
// digits into one byte a pixel (P1).
template <WindowMasks (*kMasksOf)(const uint8_t*)>
struct WindowScan {
  uint32_t operator()(const uint8_t* at, uint32_t* values, uint32_t count,
                      const uint8_t** next) const {
    const WindowMasks masks = kMasksOf(at);
    const WindowBits digits = masks.digits & BeforeOther(masks);
    // A digit is a number's first where the byte before it is none (the window starts where a
    // number may), its last where a blank follows within the window.
    const WindowBits starts = digits & ~(digits << 1);
    const WindowBits ends = digits & (masks.blanks >> 1);
    const WindowBits fours = digits & digits >> 1 & digits >> 2 & digits >> 3;
    if ((fours & digits >> 4) == 0) return TakeNumbers<4>(at, starts, ends, values, count, next);
    return TakeNumbers<8>(at, starts, ends, values, count, next);
  }

  uint32_t operator()(const uint8_t* at, uint8_t* black, uint32_t count,
                      const uint8_t** next) const {
    const WindowMasks masks = kMasksOf(at);
    WindowBits digits = masks.digits & BeforeOther(masks);
    if (digits == ~WindowBits{0} && count >= kWindowBytes) {
      // Digits run together over the whole window: one pixel per byte.
      for (uint32_t i = 0; i < kWindowBytes; ++i)
        black[i] = at[i] != '0';
      *next = at + kWindowBytes;
      return kWindowBytes;
    }
    uint32_t taken = 0;
    uint32_t after = 0;
    for (; digits != 0 && taken < count; digits &= digits - 1) {
      const uint32_t i = LowestBit(digits);
      black[taken++] = at[i] != '0';
      after = i + 1;
    }
    *next = at + after;
    return taken;
  }
};

// Windows one after another from at while the bytes up to end hold a scan's reach (kReach) and each
// window gives values, as scanOne takes them: up to count values; *next is set after the
// last one taken. One call for a run of windows keeps the masks' constants and the loop's state
// in registers.
template <uint32_t kReach, typename Value, typename ScanOne>
inline uint32_t ScanWindows(const uint8_t* at, const uint8_t* end, Value* values, uint32_t count,
                            const uint8_t** next, ScanOne scanOne) {
  uint32_t read = 0;
  while (read < count && static_cast<uint32_t>(end - at) >= kReach) {
    const uint32_t taken = scanOne(at, values + read, count - read, &at);
    if (taken == 0) break;
    read += taken;
  }
  *next = at;
  return read;
}

#endif
