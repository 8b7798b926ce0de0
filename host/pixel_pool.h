// Large pixel buffers that a host is given back are kept for its next request of the same
// size: the files of a batch often share one, and a kept buffer's pages are in place, where
// fresh ones cost a fault each (and far more on a machine that has handed freed memory to its
// hypervisor). The buffers come from the page allocator.
#ifndef VORM_HOST_PIXEL_POOL_H
#define VORM_HOST_PIXEL_POOL_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace host {

// Where the pool's fresh buffers come from and go back to: the page allocator's functions.
struct PageSource {
  void* (*allocate)(size_t bytes, size_t faultBytes);
  bool (*faultedWhole)(const void* block);
  void (*free)(void* block);
};

class PixelPool {
 public:
  // At most buffers buffers of at most bytes bytes in all are kept.
  PixelPool(size_t buffers, uint64_t bytes, PageSource pages = SystemPages());
  PixelPool(const PixelPool&) = delete;
  PixelPool& operator=(const PixelPool&) = delete;
  // Releases every buffer kept.
  ~PixelPool();

  // The pool of this process, shared by its threads.
  static PixelPool& OfProcess();

  // A buffer of bytes bytes: the one kept last of that size, or fresh pages of which the first
  // faultBytes are faulted in. When the system has none to give, the kept buffers are released
  // and it is asked again. Null when it still refuses.
  void* Take(uint64_t bytes, uint64_t faultBytes = UINT64_MAX);
  // Takes back a buffer of bytes bytes from Take: kept, or released when the pool is full (the
  // buffers kept longest go first) or the buffer was not faulted in whole (the next picture
  // would find its pages missing). Allocates nothing, so that it can run in destructors
  // and in the host's FreePixels.
  void Give(void* buffer, uint64_t bytes) noexcept;

  size_t keptBuffers() const;

 private:
  struct Kept {
    void* buffer;
    uint64_t bytes;
  };
  static PageSource SystemPages();
  void ReleaseOldest();

  const size_t mostBuffers_;
  const uint64_t mostBytes_;
  const PageSource pages_;
  mutable std::mutex mutex_;
  std::vector<Kept> kept_;  // in the order given back, room for mostBuffers_ reserved
  uint64_t keptBytes_ = 0;
};

}  // namespace host

#endif
