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

class PixelPool {
 public:
  // At most buffers buffers of at most bytes bytes in all are kept.
  PixelPool(size_t buffers, uint64_t bytes) : mostBuffers_(buffers), mostBytes_(bytes) {}
  PixelPool(const PixelPool&) = delete;
  PixelPool& operator=(const PixelPool&) = delete;
  // Releases every buffer kept.
  ~PixelPool();

  // The pool of this process, shared by its threads.
  static PixelPool& OfProcess();

  // A buffer of bytes bytes: the one kept last of that size, or fresh pages. When the system
  // has none to give, the kept buffers are released and it is asked again. Null when it still
  // refuses.
  void* Take(uint64_t bytes);
  // Takes back a buffer of bytes bytes from Take: kept, or released when the pool is full
  // (the buffers kept longest go first) or has no memory left to note it. Never throws.
  void Give(void* buffer, uint64_t bytes);

  size_t keptBuffers() const;

 private:
  struct Kept {
    void* buffer;
    uint64_t bytes;
  };
  void ReleaseOldest();

  const size_t mostBuffers_;
  const uint64_t mostBytes_;
  mutable std::mutex mutex_;
  std::vector<Kept> kept_;  // in the order given back
  uint64_t keptBytes_ = 0;
};

}  // namespace host

#endif
