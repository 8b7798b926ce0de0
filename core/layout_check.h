// Compile-time checks of the binary records that cross the module boundary.
#ifndef VORM_CORE_LAYOUT_CHECK_H
#define VORM_CORE_LAYOUT_CHECK_H

#include <cstddef>

// True in the 32-bit builds, where the records must sit at their documented offsets.
#if defined(__i386__) || defined(_M_IX86)
#define VORM_BOUNDARY_32 1
#else
#define VORM_BOUNDARY_32 0
#endif

// offsetof on records with virtual tables is conditionally supported; GCC and Clang support it.
#define VORM_ASSERT_OFFSET(type, field, offset)                               \
  _Pragma("GCC diagnostic push")                                              \
      _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") static_assert( \
          offsetof(type, field) == (offset), #type "::" #field);              \
  _Pragma("GCC diagnostic pop")

#define VORM_ASSERT_SIZE(type, size) static_assert(sizeof(type) == (size), "sizeof " #type)

#endif
