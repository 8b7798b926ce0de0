#include "host/pixel_pool.h"

#include <new>

#include "platform/page_allocator.h"

namespace host {

PixelPool::~PixelPool() {
  for (const Kept& kept : kept_)
    platform::FreePages(kept.buffer);
}

PixelPool& PixelPool::OfProcess() {
  // Room for the pictures a batch has in hand at once; less of the address space of a 32-bit
  // process.
  // Never destroyed: contexts that outlive the statics give their buffers back to it too.
  static PixelPool* pool =
      new PixelPool(8, sizeof(void*) == 8 ? uint64_t{1} << 30 : uint64_t{256} << 20);
  return *pool;
}

void* PixelPool::Take(uint64_t bytes) {
  if (bytes > SIZE_MAX) return nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = kept_.size(); i-- > 0;) {
      if (kept_[i].bytes != bytes) continue;
      void* buffer = kept_[i].buffer;
      keptBytes_ -= bytes;
      kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
      return buffer;
    }
  }
  if (void* fresh = platform::AllocatePages(static_cast<size_t>(bytes))) return fresh;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!kept_.empty())
      ReleaseOldest();
  }
  return platform::AllocatePages(static_cast<size_t>(bytes));
}

void PixelPool::Give(void* buffer, uint64_t bytes) {
  if (buffer == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (bytes > mostBytes_ || mostBuffers_ == 0) {
    platform::FreePages(buffer);
    return;
  }
  while (kept_.size() >= mostBuffers_ || keptBytes_ + bytes > mostBytes_)
    ReleaseOldest();
  // Buffers come back from destructors: without the memory to note it, the buffer is
  // released rather than an exception thrown.
  try {
    kept_.push_back({buffer, bytes});
  } catch (const std::bad_alloc&) {
    platform::FreePages(buffer);
    return;
  }
  keptBytes_ += bytes;
}

size_t PixelPool::keptBuffers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return kept_.size();
}

void PixelPool::ReleaseOldest() {
  platform::FreePages(kept_.front().buffer);
  keptBytes_ -= kept_.front().bytes;
  kept_.erase(kept_.begin());
}

}  // namespace host
