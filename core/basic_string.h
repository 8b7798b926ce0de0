// core::basic_string: a byte string kept with its terminating zero, which count includes.
#ifndef VORM_CORE_BASIC_STRING_H
#define VORM_CORE_BASIC_STRING_H

#include "core/array.h"

namespace core {

class basic_string : public array<char> {
 public:
  basic_string();
  explicit basic_string(const char* text);

  void assign(const char* text);
  void assign(const void* bytes, uint32_t n);

  uint32_t length() const { return count == 0 ? 0 : count - 1; }
  const char* c_str() const { return data; }

  // Hands the buffer to the caller, who frees it with operator delete; the string is left
  // with no buffer.
  char* detach();
};

#if VORM_BOUNDARY_32
VORM_ASSERT_OFFSET(basic_string, data, 20)
VORM_ASSERT_SIZE(basic_string, 24);
VORM_ASSERT_SIZE(array<unsigned char>, 24);
#endif

}  // namespace core

#endif
