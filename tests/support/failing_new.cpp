/*
 * Replaces the global operator new and delete with malloc and free, and refuses chosen allocations
 * on the way. The forms of new go through Obtain, which asks Refuse first. A FailingAllocations
 * object arms the one shared record, so two of them cannot overlap.
 */
#include "support/failing_new.h"

#include <cstdlib>
#include <new>

namespace {

struct Refusal {
  bool armed = false;
  size_t minBytes = 0;
  int succeeding = 0;
  int failures = 0;
} refusal;

bool Refuse(size_t bytes) {
  // Small requests pass without using up a grant. With succeeding = 2, two large ones are granted
  // and the third and later ones fail.
  if (!refusal.armed || bytes < refusal.minBytes) return false;
  if (refusal.succeeding > 0) {
    --refusal.succeeding;
    return false;
  }
  ++refusal.failures;
  return true;
}

void* Obtain(size_t bytes) noexcept {
  if (Refuse(bytes)) return nullptr;
  // malloc(0) may return null, which would look like a failure.
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void* ObtainOrThrow(size_t bytes) {
  void* block = Obtain(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

namespace test {

FailingAllocations::FailingAllocations(size_t minBytes, int succeeding) {
  refusal = Refusal{true, minBytes, succeeding, 0};
}

FailingAllocations::~FailingAllocations() {
  // Only disarms: the other settings stay until the next object overwrites them.
  refusal.armed = false;
}

int FailingAllocations::failures() const {
  return refusal.failures;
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
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
