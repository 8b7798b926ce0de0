// The stored rows of a RAW file, decoded one at a time into rows of image pixels. A row is
// read from its place in the file (each channel's plane in a planar file), 16-bit samples are
// reduced to their high byte, the planes are put together in image order, and the converter
// turns the row into pixels of the target depth (grey samples through a grey ramp).
#ifndef VORM_RAW_RAW_ROW_DECODER_H
#define VORM_RAW_RAW_ROW_DECODER_H

#include <cstdint>

#include "core/allocate.h"
#include "core/vstream.h"
#include "image/row_converter.h"
#include "raw/raw_layout.h"

class RawRowDecoder {
 public:
  // A readable layout and its measured rows; targetDepth 24 or 32.
  RawRowDecoder(VStream& stream, const RawLayout& layout, const RawRowBytes& rows,
                uint32_t targetDepth);
  RawRowDecoder(const RawRowDecoder&) = delete;
  RawRowDecoder& operator=(const RawRowDecoder&) = delete;

  // Obtains the row buffers and the converter's row; false when there is no memory for them.
  bool Prepare();

  // Row y as targetDepth-bit pixels, rows padded to 4 bytes; valid until the next call.
  // Null when the data ends before an interleaved row is whole. A planar row keeps what its
  // plane rows hold, samples that are not in the file being 0, and is null only when the
  // first row is not whole.
  const uint8_t* Decode(int32_t y);

 private:
  bool ReadPlaneRows(int32_t y);
  // bytes bytes from offset; false when the file does not hold them all.
  bool ReadAt(int64_t offset, uint8_t* destination, uint32_t bytes);
  void AssemblePlanes();

  VStream& stream_;
  const RawLayout layout_;
  const RawRowBytes rows_;
  const uint32_t targetDepth_;
  const bool planar_;
  int64_t position_ = -1;  // where the stream stands after the last read; -1 not known
  core::scoped_buffer<uint8_t> stored_;     // the stored row (every plane row of it)
  core::scoped_buffer<uint8_t> assembled_;  // planar files: the planes' samples interleaved
  uint8_t greyRamp_[256][4];
  RowConverter converter_;
};

#endif
