// core::ptr_array: the host's owning pointer list (image list, format descriptor list). The
// host builds it; the module only appends to it and reads from it.
#ifndef VORM_CORE_PTR_ARRAY_H
#define VORM_CORE_PTR_ARRAY_H

#include "core/base_array.h"

namespace core {

class ptr_array : public base_array {
 public:
  // Reserves initialCapacity slots from the run-time heap.
  ptr_array(uint32_t initialCapacity, uint32_t growBy);
  ptr_array(const ptr_array&) = delete;
  ptr_array& operator=(const ptr_array&) = delete;
  // Frees the slots; the objects they point to are the owner's to delete first.
  ~ptr_array() override;

  // Stores p after the last entry, growing the slots with realloc when they are full; returns
  // the new count. A failed growth leaves the list as it was and throws corelib_out_of_memory.
  uint32_t append(void* p);

  // Address of slot i; corelib_out_of_range when i is not below count.
  void** at(uint32_t i);

  uint8_t owns = 1;        // the list deletes the objects it points to
  void** items = nullptr;  // capacity pointers, from malloc/realloc/free
};

#if VORM_BOUNDARY_32
VORM_ASSERT_OFFSET(ptr_array, count, 4)
VORM_ASSERT_OFFSET(ptr_array, capacity, 8)
VORM_ASSERT_OFFSET(ptr_array, initialCapacity, 12)
VORM_ASSERT_OFFSET(ptr_array, growBy, 16)
VORM_ASSERT_OFFSET(ptr_array, owns, 20)
VORM_ASSERT_OFFSET(ptr_array, items, 24)
VORM_ASSERT_SIZE(ptr_array, 28);
#endif

}  // namespace core

#endif
