/*
 * Keeps a zero-terminated text in an operator-new buffer that grows only when needed and can be
 * handed over by detach.
 */
#include "core/basic_string.h"

#include <cstring>

namespace core {

basic_string::basic_string() {
  data[0] = 0;
}

basic_string::basic_string(const char* text) : basic_string() {
  assign(text);
}

void basic_string::assign(const char* text) {
  if (text == nullptr) {
    if (data != nullptr) data[0] = 0;
    return;
  }
  size_t n = std::strlen(text);
  if (n >= UINT32_MAX) throw corelib_out_of_memory();
  assign(text, static_cast<uint32_t>(n));
}

void basic_string::assign(const void* bytes, uint32_t n) {
  // Here n + 1 would wrap to 0 and pass the capacity test.
  if (n == UINT32_MAX) throw corelib_out_of_memory();
  if (capacity < n + 1) {
    // The source may lie inside the old buffer: copy before that buffer is released.
    char* grown = static_cast<char*>(Allocate(size_t{n} + 1));
    std::memcpy(grown, bytes, n);
    Free(data);
    data = grown;
    capacity = n + 1;
  } else {
    std::memmove(data, bytes, n);
  }
  data[n] = 0;
  // The terminator is counted: "abc" gives count 4.
  count = n + 1;
}

char* basic_string::detach() {
  char* buffer = data;
  data = nullptr;
  // With capacity 0, the next assign allocates afresh, even for empty text.
  capacity = 0;
  count = 0;
  return buffer;
}

}  // namespace core
