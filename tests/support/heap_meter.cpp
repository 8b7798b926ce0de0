/*
 * Keeps a running total of heap bytes and its highest value by wrapping malloc and free. Counted
 * adds a block's size and Uncounted takes it off again, so both must handle the same blocks.
 * Callers reset the peak, run the code, then read the difference.
 */
#include "support/heap_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> inUse{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> base{0};

}  // namespace

#if !defined(_WIN32)

namespace {

// Each block carries its size in front, so that delete can count it off.
constexpr size_t kHeader = alignof(std::max_align_t);

// The header is as long as the strictest basic alignment, so the pointer behind it stays aligned.
// It also keeps a request for 0 bytes from becoming malloc(0).
void* Counted(size_t bytes) {
  void* block = std::malloc(bytes + kHeader);
  if (block == nullptr) return nullptr;
  *static_cast<size_t*>(block) = bytes;
  size_t now = inUse += bytes;
  size_t seen = peak.load();
  // A failed exchange reloads seen, so the loop ends once this total is stored or another thread
  // has stored one at least as high.
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void Uncounted(void* pointer) {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  inUse -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(size_t bytes) {
  void* block = Counted(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](size_t bytes) {
  return operator new(bytes);
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
  return Counted(bytes);
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
  return Counted(bytes);
}
void operator delete(void* pointer) noexcept {
  Uncounted(pointer);
}
void operator delete[](void* pointer) noexcept {
  Uncounted(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
  Uncounted(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
  Uncounted(pointer);
}

#endif

namespace test {

bool HeapMeterSeesTheModule() {
#if defined(_WIN32)
  return false;
#else
  return true;
#endif
}

void ResetHeapPeak() {
  base = inUse.load();
  // Starting from base makes the difference 0 right after a reset.
  peak = base.load();
}

size_t HeapPeakSinceReset() {
  return peak - base;
}

}  // namespace test
