/*
 * Keeps pointers in a slot buffer from the C run-time heap, which append enlarges when full.
 * ResizeSlots reports failure as null, and its callers turn that into an exception.
 */
#include "core/ptr_array.h"

#include <cstdlib>

#include "core/exceptions.h"

namespace core {

namespace {

// Resizes the slot buffer to n pointers; null when the heap refuses or the size wraps.
void** ResizeSlots(void** items, uint32_t n) {
  // With 4-byte pointers, 0x40000000 slots make 2^32 bytes, which a 32-bit size_t would wrap to 0.
  uint64_t bytes = uint64_t{n} * sizeof(void*);
  if (bytes > SIZE_MAX) return nullptr;
  return static_cast<void**>(std::realloc(items, static_cast<size_t>(bytes)));
}

}  // namespace

ptr_array::ptr_array(uint32_t initialCapacity, uint32_t growBy)
    : base_array(initialCapacity, growBy) {
  if (initialCapacity == 0) return;
  items = ResizeSlots(nullptr, initialCapacity);
  if (items == nullptr) throw corelib_out_of_memory();
  capacity = initialCapacity;
}

ptr_array::~ptr_array() {
  std::free(items);
}

uint32_t ptr_array::append(void* p) {
  if (count == capacity) {
    uint32_t grown = GrownCapacity();
    // Held apart from items because a failed realloc leaves the old block valid and still owned.
    void** resized = grown == 0 ? nullptr : ResizeSlots(items, grown);
    if (resized == nullptr) throw corelib_out_of_memory();
    items = resized;
    capacity = grown;
  }
  items[count] = p;
  return ++count;
}

void** ptr_array::at(uint32_t i) {
  if (i >= count) throw corelib_out_of_range(i, count);
  return &items[i];
}

}  // namespace core
