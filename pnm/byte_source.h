// The bytes of a stream, read a block at a time for the text parts of Netpbm files (header and
// ASCII samples). Bytes read ahead are given back when the source is released, so the stream
// then stands just after the last byte consumed, as if it had been read one byte at a time.
#ifndef VORM_PNM_BYTE_SOURCE_H
#define VORM_PNM_BYTE_SOURCE_H

#include <cstdint>

#include "core/vstream.h"

class ByteSource {
 public:
  static constexpr int kEnd = -1;
  // Bytes read ahead at a time.
  static constexpr uint32_t kBlockBytes = 16384;

  explicit ByteSource(VStream& stream) : stream_(stream) {}
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ~ByteSource() { GiveBack(); }

  // The next byte, or kEnd at the end of the data.
  int Next() { return next_ < end_ || Fill() ? buffer_[next_++] : kEnd; }
  int Peek() { return next_ < end_ || Fill() ? buffer_[next_] : kEnd; }

  // The bytes read ahead and not yet consumed, for readers that scan them in place: available()
  // of them from data() on; Advance consumes n of them.
  const uint8_t* data() const { return buffer_ + next_; }
  uint32_t available() const { return end_ - next_; }
  void Advance(uint32_t n) { next_ += n; }

  // Seeks the stream back over the bytes read ahead and not consumed. Unless the end of the
  // data was met, the seek also clears the stream's end flag, which reading ahead may have set.
  void GiveBack();

 private:
  bool Fill();

  VStream& stream_;
  uint32_t next_ = 0;
  uint32_t end_ = 0;
  bool metEnd_ = false;
  uint8_t buffer_[kBlockBytes];
};

// Whether a byte, or kEnd, is a decimal digit.
inline bool IsDigit(int byte) {
  return byte >= '0' && byte <= '9';
}

#endif
