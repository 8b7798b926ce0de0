// core::array: a growable array of plain-data elements, moved with bitwise copies.
#ifndef VORM_CORE_ARRAY_H
#define VORM_CORE_ARRAY_H

#include <cstring>
#include <type_traits>

#include "core/allocate.h"
#include "core/base_array.h"
#include "core/exceptions.h"

namespace core {

template <typename T>
class array : public base_array {
  static_assert(std::is_trivially_copyable<T>::value, "elements are plain data");

 public:
  explicit array(uint32_t initialCapacity = 64, uint32_t growBy = 32)
      : base_array(initialCapacity, growBy) {
    reserve(initialCapacity);
  }
  array(const array&) = delete;
  array& operator=(const array&) = delete;
  ~array() override { Free(data); }

  // Index of the first element for which compare(element, key) is 0, or -1.
  virtual int32_t find(const void* key, int (*compare)(const void*, const void*)) const {
    for (uint32_t i = 0; i < count; ++i) {
      if (compare(&data[i], key) == 0) return static_cast<int32_t>(i);
    }
    return -1;
  }

  // Grows to exactly n slots when n is more than the capacity; otherwise cuts to n elements.
  void reserve(uint32_t n) {
    if (n <= capacity) {
      if (count > n) count = n;
      return;
    }
    // 64-bit: n elements of 16 bytes pass 2^32 bytes long before n does.
    uint64_t bytes = uint64_t{n} * sizeof(T);
    if (bytes > SIZE_MAX) throw corelib_out_of_memory();
    T* grown = static_cast<T*>(Allocate(static_cast<size_t>(bytes)));
    if (count != 0) std::memcpy(grown, data, size_t{count} * sizeof(T));
    Free(data);
    data = grown;
    capacity = n;
  }

  void append(const T& x) {
    if (count == capacity) {
      uint32_t grown = GrownCapacity();
      if (grown == 0) throw corelib_out_of_memory();
      reserve(grown);
    }
    data[count++] = x;
  }

  T& at(uint32_t i) {
    if (i >= count) throw corelib_out_of_range(i, count);
    return data[i];
  }
  T& operator[](uint32_t i) { return at(i); }

  T* data = nullptr;  // capacity elements, null while capacity is 0
};

}  // namespace core

#endif
