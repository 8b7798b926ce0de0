// Blocks of whole pages of the system, zero-filled when they come: large working tables that
// start at zero need no clearing pass, and come in huge pages where the system gives them
// cheaply, one fault per 2 MiB rather than 512.
#ifndef VORM_QUANTIZE_ZEROED_PAGES_H
#define VORM_QUANTIZE_ZEROED_PAGES_H

#include <cstddef>
#include <cstdint>

#include "platform/page_allocator.h"

// The scoped owner of one block of pages holding T (plain data, zero bytes a valid value),
// released unless handed over.
template <typename T>
class ZeroedPages {
 public:
  ZeroedPages() = default;
  ZeroedPages(const ZeroedPages&) = delete;
  ZeroedPages& operator=(const ZeroedPages&) = delete;
  ~ZeroedPages() { platform::FreePages(block_); }

  // Replaces the block by one of n zero elements (none for n = 0); false, and no block, when
  // the system refuses.
  bool TryReset(size_t n) noexcept {
    platform::FreePages(block_);
    block_ = nullptr;
    if (n == 0) return true;
    if (n > SIZE_MAX / sizeof(T)) return false;
    block_ = static_cast<T*>(platform::AllocatePages(n * sizeof(T)));
    return block_ != nullptr;
  }

  T* get() const { return block_; }
  T& operator[](size_t i) const { return block_[i]; }
  T* Release() {
    T* block = block_;
    block_ = nullptr;
    return block;
  }

 private:
  T* block_ = nullptr;
};

#endif
