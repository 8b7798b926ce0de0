#include "pnm/sample_block.h"

#include <cstring>

namespace {

// The bits below the first byte that is neither a digit nor a blank (all of them if none).
WindowBits BeforeOther(const WindowMasks& masks) {
  const WindowBits other = ~(masks.digits | masks.blanks);
  return other == 0 ? ~WindowBits{0} : (other & (0 - other)) - 1;
}

// The number of length digits at at, kDigits at most (4 or 8): the digits are moved to the top
// of a word of kDigits bytes, zeros below them, and paired up by the usual multiplies.
template <uint32_t kDigits>
uint32_t NumberOf(const uint8_t* at, uint32_t length) {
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
// the others': the loop carries only the clearing of the lowest bits.
template <uint32_t kDigits>
uint32_t TakeNumbers(const uint8_t* at, WindowBits starts, WindowBits ends, uint32_t* values,
                     uint32_t count, const uint8_t** next) {
  uint32_t taken = 0;
  uint32_t after = 0;
  for (; ends != 0 && taken < count; starts &= starts - 1, ends &= ends - 1) {
    const uint32_t first = LowestBit(starts);
    const uint32_t last = LowestBit(ends);
    const uint32_t length = last - first + 1;
    if (length > kDigits) break;
    values[taken++] = NumberOf<kDigits>(at + first, length);
    after = last + 2;
  }
  *next = at + after;
  return taken;
}

}  // namespace

uint32_t ScanSampleWindow(const uint8_t* at, uint32_t* values, uint32_t count,
                          const uint8_t** next) {
  const WindowMasks masks = WindowMasksOf(at);
  const WindowBits digits = masks.digits & BeforeOther(masks);
  // A digit is a number's first where the byte before it is none (the window starts where a
  // number may), its last where a blank follows within the window.
  const WindowBits starts = digits & ~(digits << 1);
  const WindowBits ends = digits & (masks.blanks >> 1);
  const WindowBits fours = digits & digits >> 1 & digits >> 2 & digits >> 3;
  if ((fours & digits >> 4) == 0) return TakeNumbers<4>(at, starts, ends, values, count, next);
  return TakeNumbers<8>(at, starts, ends, values, count, next);
}

uint32_t ScanBitmapWindow(const uint8_t* at, uint8_t* black, uint32_t count, const uint8_t** next) {
  const WindowMasks masks = WindowMasksOf(at);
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
