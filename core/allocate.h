// Blocks from the global operator new. Containers and strings throw corelib_out_of_memory when
// it has nothing to give; flows that answer a result code instead use TryAllocate.
#ifndef VORM_CORE_ALLOCATE_H
#define VORM_CORE_ALLOCATE_H

#include <cstddef>
#include <cstdint>
#include <new>

#include "core/exceptions.h"

namespace core {

inline void* TryAllocate(size_t bytes) noexcept {
  return ::operator new(bytes, std::nothrow);
}

inline void* Allocate(size_t bytes) {
  void* block = TryAllocate(bytes);
  if (block == nullptr) throw corelib_out_of_memory();
  return block;
}

inline void Free(void* block) noexcept {
  ::operator delete(block);
}

// The scoped owner of one operator-new block of T (plain data), released on every path.
template <typename T>
class scoped_buffer {
 public:
  scoped_buffer() = default;
  scoped_buffer(const scoped_buffer&) = delete;
  scoped_buffer& operator=(const scoped_buffer&) = delete;
  ~scoped_buffer() { Free(data_); }

  // Releases the block.
  void Reset() noexcept {
    Free(data_);
    data_ = nullptr;
  }

  // Replaces the block by one of n elements; false (and no block) when there is no memory.
  bool TryReset(size_t n) noexcept {
    Reset();
    if (n > SIZE_MAX / sizeof(T)) return false;
    data_ = static_cast<T*>(TryAllocate(n * sizeof(T) == 0 ? 1 : n * sizeof(T)));
    return data_ != nullptr;
  }

  T* get() const { return data_; }
  T& operator[](size_t i) const { return data_[i]; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  T* data_ = nullptr;
};

}  // namespace core

#endif
