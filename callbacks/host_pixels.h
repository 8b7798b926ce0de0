// A pixel buffer from the host's AllocPixels, held by the module until an image takes it. When
// its owner goes, whatever it still holds goes back through FreePixels, null included: every
// way out of a flow makes that one call.
#ifndef VORM_CALLBACKS_HOST_PIXELS_H
#define VORM_CALLBACKS_HOST_PIXELS_H

#include <cstdint>

#include "boundary/load_context.h"

// The host's pair of pixel callbacks.
struct PixelCallbacks {
  AllocPixelsFn alloc;
  FreePixelsFn free;
};

inline PixelCallbacks PixelCallbacksOf(const LoadContext& context) {
  return {context.AllocPixels, context.FreePixels};
}

class HostPixels {
 public:
  // Nothing asked for yet.
  explicit HostPixels(const PixelCallbacks& host) : host_(host) {}
  // The buffer asked for at once.
  HostPixels(const LoadContext& context, int32_t width, int32_t height, int32_t bitsPerPixel)
      : HostPixels(PixelCallbacksOf(context)) {
    Allocate(width, height, bitsPerPixel);
  }
  HostPixels(const HostPixels&) = delete;
  HostPixels& operator=(const HostPixels&) = delete;
  ~HostPixels() { host_.free(pixels_); }

  // Asks the host for the buffer, once: false when it gives none.
  bool Allocate(int32_t width, int32_t height, int32_t bitsPerPixel) {
    pixels_ = host_.alloc(width, height, bitsPerPixel);
    return pixels_ != nullptr;
  }

  void* get() const { return pixels_; }
  explicit operator bool() const { return pixels_ != nullptr; }
  // The image took the buffer: nothing is given back but null.
  void Release() { pixels_ = nullptr; }

 private:
  PixelCallbacks host_;
  void* pixels_ = nullptr;
};

#endif
