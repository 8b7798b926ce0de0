// Samples of any maximum brought to 8 bits: (v * 255 + maximum div 2) div maximum, a sample
// above the maximum counting as the maximum.
#ifndef VORM_PNM_SAMPLE_SCALE_H
#define VORM_PNM_SAMPLE_SCALE_H

#include <cstdint>

#include "core/allocate.h"

class SampleScale {
 public:
  // False when the table cannot be allocated. maximum is 1 to 65535.
  bool Prepare(uint32_t maximum);

  uint8_t operator()(uint32_t v) const { return table_[v > maximum_ ? maximum_ : v]; }

  uint32_t maximum() const { return maximum_; }

 private:
  uint32_t maximum_ = 0;
  core::scoped_buffer<uint8_t> table_;
};

#endif
