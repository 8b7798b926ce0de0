// Choices a fuzz target takes from the front of its input, the rest being the file's bytes.
#ifndef VORM_FUZZ_FUZZ_INPUT_H
#define VORM_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>

#include "boundary/codes.h"
#include "boundary/format_records.h"

namespace fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // The next byte (0 when none is left).
  uint8_t Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  // The next 32-bit value, little-endian, missing bytes 0.
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value |= uint32_t{Byte()} << (8 * i);
    return value;
  }
  // One of PBM, PGM, PPM, RAW.
  FormatCode Format() {
    static constexpr FormatCode kFormats[] = {FormatCode::PBM, FormatCode::PGM, FormatCode::PPM,
                                              FormatCode::RAW};
    return kFormats[Byte() % 4];
  }

  // A size: mostly small, sometimes any 32-bit value, to reach the limits.
  int32_t Size() {
    uint8_t mode = Byte();
    return mode & 1 ? static_cast<int32_t>(Word()) : mode >> 1;
  }
  // RAW load options, every field from the input.
  void RawOptions(pix::RAWLoadDesc* options) {
    options->width = Size();
    options->height = Size();
    options->channelOrder = Byte() % 5;
    options->interleaved = Byte() & 1;
    options->littleEndian = Byte() & 1;
    options->headerSize = Size();
    options->channels = Byte() % 6;
    options->bitsPerSample = Byte() % 3 == 0 ? 16 : 8;
    options->rowPadding = Size();
  }

  const uint8_t* rest() const { return data_; }
  size_t restSize() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace fuzz

#endif
