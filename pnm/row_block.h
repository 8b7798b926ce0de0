// The stored rows of a binary raster read a block at a time: one stream read for a run of rows,
// into a block that stays in the processor's cache, instead of one read a row straight into the
// picture. Rows read ahead and not consumed are given back when the block is released, so the
// stream then stands just after the last row consumed (at the end of the data once it was met).
#ifndef VORM_PNM_ROW_BLOCK_H
#define VORM_PNM_ROW_BLOCK_H

#include <cstdint>

#include "core/allocate.h"
#include "core/vstream.h"

class RowBlock {
 public:
  // Bytes read at a time, at most: a block well inside a second-level cache.
  static constexpr uint32_t kBlockBytes = 256 * 1024;

  explicit RowBlock(VStream& stream) : stream_(stream) {}
  RowBlock(const RowBlock&) = delete;
  RowBlock& operator=(const RowBlock&) = delete;
  ~RowBlock() { GiveBack(); }

  // Prepares for rows of rowBytes bytes, rows of them to come; false when a block would not
  // pay (rows too long for two to fit, a single row) or there is no memory for it, and the rows
  // are better read one by one.
  bool Prepare(uint32_t rowBytes, uint32_t rows);

  // The next stored row, read with the rows after it when none is held; null when the data
  // ends before its last byte.
  const uint8_t* Next();

  // Passes over the next rows stored rows, the held ones first, then by one seek.
  bool Skip(uint32_t rows);

 private:
  void GiveBack();

  VStream& stream_;
  core::scoped_buffer<uint8_t> bytes_;
  uint32_t rowBytes_ = 0;
  uint32_t capacity_ = 0;  // rows the block holds
  uint32_t toCome_ = 0;    // rows of the raster not yet read into the block
  uint32_t held_ = 0;      // rows in the block
  uint32_t next_ = 0;      // the first of them not consumed
  bool metEnd_ = false;    // a read came short: the stream stands at the end of the data
};

#endif
