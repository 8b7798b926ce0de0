#include "support/test_heap.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "host/host_code.h"

namespace {

// Which allocations are refused: those of at least minBytes once `succeeding` were granted,
// or the k-th one counted (and those after it when onward), outside the host's code unless
// hostCodeToo.
struct Refusal {
  bool bySize = false;
  size_t minBytes = 0;
  int succeeding = 0;
  int failures = 0;
  int failAt = 0;  // 0: no counting
  bool onward = false;
  bool hostCodeToo = false;
  int counted = 0;
} refusal;

bool Refuse(size_t bytes) {
  if (refusal.failAt != 0 && (refusal.hostCodeToo || !host::HostCode::Running())) {
    const int n = ++refusal.counted;
    if (n == refusal.failAt || (refusal.onward && n > refusal.failAt)) return true;
  }
  if (!refusal.bySize || bytes < refusal.minBytes) return false;
  if (refusal.succeeding > 0) {
    --refusal.succeeding;
    return false;
  }
  ++refusal.failures;
  return true;
}

std::atomic<size_t> inUse{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> base{0};

#if defined(_WIN32)
// Blocks of this program may be freed by the run-time DLL's operator delete and the other way
// round: they stay plain malloc blocks, uncounted.
void* Counted(size_t bytes) {
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void Uncounted(void* pointer) {
  std::free(pointer);
}
#else
// Each block carries its size in front, so that delete can count it off.
constexpr size_t kHeader = alignof(std::max_align_t);

// The front part is as long as the strictest basic alignment, so the returned pointer stays
// aligned.
void* Counted(size_t bytes) {
  void* block = std::malloc(bytes + kHeader);
  if (block == nullptr) return nullptr;
  *static_cast<size_t*>(block) = bytes;
  size_t now = inUse += bytes;
  size_t seen = peak.load();
  // A failed exchange refreshes seen; the loop ends when the peak is at least this total.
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
#endif

void* Obtain(size_t bytes) noexcept {
  return Refuse(bytes) ? nullptr : Counted(bytes);
}

void* ObtainOrThrow(size_t bytes) {
  void* block = Obtain(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

namespace test {

bool HeapSeesTheModule() {
#if defined(_WIN32)
  return false;
#else
  return true;
#endif
}

FailingAllocations::FailingAllocations(size_t minBytes, int succeeding) {
  refusal.bySize = true;
  refusal.minBytes = minBytes;
  // Uses up one grant for each large request: with 1, the first succeeds and the second fails.
  refusal.succeeding = succeeding;
  refusal.failures = 0;
}

FailingAllocations::~FailingAllocations() {
  refusal.bySize = false;
}

int FailingAllocations::failures() const {
  return refusal.failures;
}

FailAllocationAt::FailAllocationAt(int k, bool onward, bool hostCodeToo) {
  refusal.counted = 0;
  refusal.onward = onward;
  refusal.hostCodeToo = hostCodeToo;
  refusal.failAt = k;
}

FailAllocationAt::~FailAllocationAt() {
  refusal.failAt = 0;
}

bool FailAllocationAt::reached() const {
  // False means the code made fewer than k allocations: with k = 5 and 3 counted, nothing was
  // refused by position. Ask while the object lives, as its destructor sets failAt to 0.
  return refusal.counted >= refusal.failAt;
}

int FailAllocationAt::counted() const {
  return refusal.counted;
}

void ResetHeapPeak() {
  base = inUse.load();
  // Equal values make the measured peak start at 0.
  peak = base.load();
}

size_t HeapPeakSinceReset() {
  return peak - base;
}

}  // namespace test

void* operator new(size_t bytes) {
  return ObtainOrThrow(bytes);
}
void* operator new[](size_t bytes) {
  return ObtainOrThrow(bytes);
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
  return Obtain(bytes);
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
  return Obtain(bytes);
}
void operator delete(void* block) noexcept {
  Uncounted(block);
}
void operator delete[](void* block) noexcept {
  Uncounted(block);
}
void operator delete(void* block, size_t) noexcept {
  Uncounted(block);
}
void operator delete[](void* block, size_t) noexcept {
  Uncounted(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  Uncounted(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  Uncounted(block);
}
