#include "host/pixel_pool.h"

#include <algorithm>

#include "platform/page_allocator.h"

namespace host {

PixelPool::PixelPool(size_t buffers, uint64_t bytes, PageSource pages)
    : mostBuffers_(buffers), mostBytes_(bytes), pages_(pages) {
  kept_.reserve(buffers);
}

PixelPool::~PixelPool() {
  for (const Kept& kept : kept_)
    pages_.free(kept.buffer);
}

PageSource PixelPool::SystemPages() {
  return {platform::AllocatePages, platform::FaultedWhole, platform::FreePages};
}

PixelPool& PixelPool::OfProcess() {
  // Room for the pictures a batch has in hand at once; less of the address space of a 32-bit
  // process.
  // Never destroyed: contexts that outlive the statics give their buffers back to it too.
  static PixelPool* pool =
      new PixelPool(8, sizeof(void*) == 8 ? uint64_t{1} << 30 : uint64_t{256} << 20);
  return *pool;
}

void* PixelPool::Take(uint64_t bytes, uint64_t faultBytes) {
  if (bytes > SIZE_MAX) return nullptr;
  const auto faulted = static_cast<size_t>(std::min<uint64_t>(faultBytes, bytes));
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
  if (void* fresh = pages_.allocate(static_cast<size_t>(bytes), faulted)) return fresh;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!kept_.empty())
      ReleaseOldest();
  }
  return pages_.allocate(static_cast<size_t>(bytes), faulted);
}

void PixelPool::Give(void* buffer, uint64_t bytes) noexcept {
  if (buffer == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (bytes > mostBytes_ || mostBuffers_ == 0 || !pages_.faultedWhole(buffer)) {
    pages_.free(buffer);
    return;
  }
  while (kept_.size() >= mostBuffers_ || keptBytes_ + bytes > mostBytes_)
    ReleaseOldest();
  kept_.push_back({buffer, bytes});
  keptBytes_ += bytes;
}

size_t PixelPool::keptBuffers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return kept_.size();
}

void PixelPool::ReleaseOldest() {
  pages_.free(kept_.front().buffer);
  keptBytes_ -= kept_.front().bytes;
  kept_.erase(kept_.begin());
}

}  // namespace host
