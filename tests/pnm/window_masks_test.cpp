/*
 * Compares each form of the digit and blank masks that this processor runs with a byte-by-byte
 * reference, over 3000 windows drawn from a fixed seed.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/processor.h"
#include "pnm/window_masks.h"

namespace {

// The masks worked out byte by byte.
WindowMasks ByBytes(const uint8_t* window) {
  WindowMasks masks{0, 0};
  for (uint32_t i = 0; i < kWindowBytes; ++i) {
    // Bit i stands for byte i, so a '5' at index 2 sets 4 in digits. The one has the mask's own
    // type, which keeps the shift from being done in int.
    if (window[i] >= '0' && window[i] <= '9') masks.digits |= WindowBits{1} << i;
    if (window[i] <= 0x20) masks.blanks |= WindowBits{1} << i;
  }
  return masks;
}

TEST(WindowMasks, EveryFormAsByteByByte) {
  std::vector<WindowMasks (*)(const uint8_t*)> forms = {WindowMasksPlain};
  if (platform::ProbeProcessor() >= 3) forms.push_back(WindowMasksSse2);
  // The bytes at the edges of both classes, and any byte at all.
  static const uint8_t kEdges[] = {0x00, 0x01, 0x1F, 0x20, 0x21, '/',  '0',  '5',  '9',
                                   ':',  0x7F, 0x80, 0xA0, 0xA1, 0xB0, 0xB9, 0xBA, 0xFF};
  std::mt19937 random(5);
  uint8_t window[kWindowBytes];
  for (int trial = 0; trial < 3000; ++trial) {
    // Even trials draw from the edge bytes alone, which uniformly random bytes would hit far less
    // often.
    for (uint8_t& byte : window)
      byte = trial % 2 == 0 ? kEdges[random() % sizeof kEdges] : static_cast<uint8_t>(random());
    const WindowMasks expected = ByBytes(window);
    for (auto form : forms) {
      const WindowMasks masks = form(window);
      ASSERT_EQ(masks.digits, expected.digits) << trial;
      ASSERT_EQ(masks.blanks, expected.blanks) << trial;
    }
  }
}

}  // namespace
