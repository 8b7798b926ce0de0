// The untyped root of the growable arrays and of the host's pointer lists.
#ifndef VORM_CORE_BASE_ARRAY_H
#define VORM_CORE_BASE_ARRAY_H

#include <cstdint>

#include "core/layout_check.h"

namespace core {

class base_array {
 public:
  virtual ~base_array() = default;  // the base releases nothing

  uint32_t count = 0;        // elements in use
  uint32_t capacity = 0;     // element slots allocated
  uint32_t initialCapacity;  // slots reserved when the array is built
  uint32_t growBy;           // slots added when an append finds the array full

 protected:
  base_array(uint32_t initialCapacity, uint32_t growBy)
      : initialCapacity(initialCapacity), growBy(growBy) {}
  base_array(const base_array&) = default;
  base_array& operator=(const base_array&) = default;

  // The slot count after an append that found the array full: growBy more, and at least one
  // more even when growBy is 0; 0 when no larger count fits 32 bits.
  uint32_t GrownCapacity() const {
    uint64_t grown = uint64_t{capacity} + (growBy == 0 ? 1 : growBy);
    return grown > UINT32_MAX ? 0 : static_cast<uint32_t>(grown);
  }
};

#if VORM_BOUNDARY_32
VORM_ASSERT_OFFSET(base_array, count, 4)
VORM_ASSERT_OFFSET(base_array, capacity, 8)
VORM_ASSERT_OFFSET(base_array, initialCapacity, 12)
VORM_ASSERT_OFFSET(base_array, growBy, 16)
VORM_ASSERT_SIZE(base_array, 20);
#endif

}  // namespace core

#endif
