/*
 * Refills the read-ahead block once it is used up, and seeks unread bytes back.
 */
#include "pnm/byte_source.h"

bool ByteSource::Fill() {
  next_ = 0;
  end_ = stream_.Read(buffer_, 1, sizeof buffer_);
  if (end_ == 0) metEnd_ = true;
  return end_ != 0;
}

void ByteSource::GiveBack() {
  if (!metEnd_) stream_.Seek(-static_cast<int32_t>(end_ - next_), kSeekCurrent);
  next_ = end_ = 0;
}
