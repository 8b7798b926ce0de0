// A pixel buffer from the host's AllocPixels, held by a flow until an image takes it. Every way
// out of the flow gives back what it still holds through FreePixels, null included.
#ifndef VORM_BOUNDARY_HOST_PIXELS_H
#define VORM_BOUNDARY_HOST_PIXELS_H

#include "boundary/load_context.h"

class HostPixels {
 public:
  HostPixels(const LoadContext& context, int32_t width, int32_t height, int32_t bitsPerPixel)
      : free_(context.FreePixels), pixels_(context.AllocPixels(width, height, bitsPerPixel)) {}
  HostPixels(const HostPixels&) = delete;
  HostPixels& operator=(const HostPixels&) = delete;
  ~HostPixels() { free_(pixels_); }

  void* get() const { return pixels_; }
  explicit operator bool() const { return pixels_ != nullptr; }
  // The image took the buffer: nothing is given back but null.
  void Release() { pixels_ = nullptr; }

 private:
  FreePixelsFn free_;
  void* pixels_;
};

#endif
