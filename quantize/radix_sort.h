// Sorting by a number of up to 32 bits that each element carries: least significant digit
// first, stable, between the elements' block and a spare one of their size.
#ifndef VORM_QUANTIZE_RADIX_SORT_H
#define VORM_QUANTIZE_RADIX_SORT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

// Sorts the n elements of from by keyOf(element), a 32-bit number of which bits 0 to bits - 1
// may be set; to has room for n. Returns the block that holds them sorted: from or to. Digits
// of at most 11 bits, in as few passes as that allows: the counts of a digit's values stay
// close to the processor, and each pass reads and writes every element.
template <typename T, typename KeyOf>
T* RadixSort(T* from, T* to, size_t n, uint32_t bits, KeyOf keyOf) {
  const uint32_t keyBits = std::min(bits, 32u);
  const uint32_t passes = (keyBits + 10) / 11;
  if (passes == 0) return from;
  const uint32_t digitBits = (keyBits + passes - 1) / passes;
  const uint32_t mask = (1u << digitBits) - 1;
  size_t start[(1u << 11) + 1];
  for (uint32_t shift = 0; shift < digitBits * passes; shift += digitBits) {
    std::fill(std::begin(start), std::begin(start) + mask + 2, size_t{0});
    for (size_t i = 0; i < n; ++i)
      ++start[(keyOf(from[i]) >> shift & mask) + 1];
    for (uint32_t digit = 0; digit < mask; ++digit)
      start[digit + 1] += start[digit];
    for (size_t i = 0; i < n; ++i)
      to[start[keyOf(from[i]) >> shift & mask]++] = from[i];
    std::swap(from, to);
  }
  return from;
}

#endif
