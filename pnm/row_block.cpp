/*
 * Hands out stored rows from a block that one read refills, once Prepare has succeeded.
 */
#include "pnm/row_block.h"

#include <algorithm>

bool RowBlock::Prepare(uint32_t rowBytes, uint32_t rows) {
  if (rowBytes == 0 || rowBytes > kBlockBytes / 2 || rows < 2) return false;
  rowBytes_ = rowBytes;
  // Rows of 3000 bytes give 87 to a block, or fewer when the raster has fewer.
  capacity_ = std::min(kBlockBytes / rowBytes, rows);
  toCome_ = rows;
  return bytes_.TryReset(size_t{capacity_} * rowBytes);
}

const uint8_t* RowBlock::Next() {
  if (next_ == held_) {
    // Rows asked for beyond the raster's count are read one at a time.
    const uint32_t ask = std::max(std::min(capacity_, toCome_), 1u);
    toCome_ -= std::min(ask, toCome_);
    next_ = 0;
    held_ = stream_.Read(bytes_.get(), rowBytes_, ask);
    if (held_ != ask) metEnd_ = true;
    if (held_ == 0) return nullptr;
  }
  return bytes_.get() + size_t{next_++} * rowBytes_;
}

bool RowBlock::Skip(uint32_t rows) {
  // With 3 rows held and 10 to pass, the block covers 3 and the seek 7.
  const uint32_t passed = std::min(rows, held_ - next_);
  next_ += passed;
  rows -= passed;
  if (rows == 0) return true;
  toCome_ -= std::min(rows, toCome_);
  return stream_.Seek(int64_t{rowBytes_} * rows, kSeekCurrent);
}

void RowBlock::GiveBack() {
  // Goes back by whole unread rows: with 87 held and 80 consumed, 7 rows.
  if (!metEnd_ && next_ != held_) stream_.Seek(-int64_t{rowBytes_} * (held_ - next_), kSeekCurrent);
  held_ = next_ = 0;
}
