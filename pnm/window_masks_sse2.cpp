// The vector form of the window masks out of line; the 32-bit builds target processors without
// SSE2, so only this function is compiled for it.
#include "pnm/window_masks_sse2.h"

VORM_SSE2 WindowMasks WindowMasksSse2(const uint8_t* window) {
  return WindowMasksSse2Inline(window);
}
