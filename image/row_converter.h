// RowConverter: turns rows of one pixel depth into rows of another, one row at a time, into a
// single target row that it owns. Sources are 1, 4, 8, 24, 32 or 64 bits per pixel; targets
// 1, 8, 24 or 32 bits, padded to 4 bytes. Direct-colour pixels may have red and blue
// exchanged, and 24- and 32-bit targets may be turned grey. 8-bit targets hold palette indices,
// or of a 32-bit source byte 0 of each pixel's 24-bit triple, its grey value when grey.
#ifndef VORM_IMAGE_ROW_CONVERTER_H
#define VORM_IMAGE_ROW_CONVERTER_H

#include <cstdint>

#include "core/allocate.h"

// The rows a converter reads.
struct RowSource {
  const void* rows = nullptr;             // first row
  uint32_t width = 0;                     // pixels per row
  int32_t rowCount = 0;                   // rows available
  uint32_t depth = 0;                     // bits per pixel
  uint32_t stride = 0;                    // bytes from one row to the next
  const uint8_t (*palette)[4] = nullptr;  // 256 entries; required by 1-, 4- and 8-bit rows
  bool swapRedBlue = false;               // exchange bytes 0 and 2 of direct-colour pixels
  bool grey = false;                      // 24- and 32-bit targets: each pixel its grey value
};

class RowConverter {
 public:
  RowConverter() = default;
  RowConverter(const RowConverter&) = delete;
  RowConverter& operator=(const RowConverter&) = delete;

  // Whether rows of sourceDepth bits have a conversion to targetDepth bits. A converter for a
  // pair without one hands back its target row as it started, all zero.
  static bool Converts(uint32_t sourceDepth, uint32_t targetDepth);

  // Prepares the conversion of source's rows to targetDepth bits and allocates the target row,
  // zeroed. False, with nothing allocated, when that row would not fit below 2^31 bytes;
  // core::corelib_out_of_memory when it cannot be allocated.
  bool Prepare(const RowSource& source, uint32_t targetDepth);

  // Row `row` converted, or null when it is not below the source's rowCount. The row stays
  // valid until the next call.
  const uint8_t* Convert(int32_t row);
  // The same row converted into `to`, which has room for targetStride bytes: to, or null as
  // above.
  uint8_t* ConvertInto(int32_t row, uint8_t* to);

  int32_t rowCount() const { return source_.rowCount; }
  uint32_t targetStride() const { return targetStride_; }

  using ConvertFn = void (*)(const RowSource& source, const uint8_t* from, uint8_t* to,
                             uint32_t targetStride);

 private:
  RowSource source_;
  uint32_t targetDepth_ = 0;
  uint32_t targetStride_ = 0;
  ConvertFn convert_ = nullptr;  // null for a pair without conversion
  bool greyStep_ = false;        // grey rows wanted of a conversion that does not give them
  core::scoped_buffer<uint8_t> targetRow_;
};

#endif
