// Exceptions of the foundation library. They are thrown by value, cross the module boundary
// and are caught by the host as core::corelib_error.
#ifndef VORM_CORE_EXCEPTIONS_H
#define VORM_CORE_EXCEPTIONS_H

#include <cstdint>

namespace core {

// Common type for catching; never thrown itself.
struct corelib_error {};

// The global operator new had no memory to give.
struct corelib_out_of_memory : corelib_error {};

// A range-checked access was refused: the index and the element count at that moment.
struct corelib_out_of_range : corelib_error {
  corelib_out_of_range(uint32_t index, uint32_t count) : index(index), count(count) {}
  uint32_t index;
  uint32_t count;
};

}  // namespace core

#endif
