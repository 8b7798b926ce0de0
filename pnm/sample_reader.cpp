#include "pnm/sample_reader.h"

namespace {

// The first byte above 0x20, consumed; kEnd at the end of the data.
int NextNonBlank(ByteSource& source) {
  int byte;
  do {
    byte = source.Next();
  } while (byte != ByteSource::kEnd && byte <= 0x20);
  return byte;
}

}  // namespace

bool ReadSampleByBytes(ByteSource& source, uint32_t* value) {
  int byte = NextNonBlank(source);
  if (!IsDigit(byte)) return false;
  uint32_t number = static_cast<uint32_t>(byte - '0');
  // The text 255 builds up as 2, 25, 255.
  while (IsDigit(byte = source.Next()))
    number = number * 10 + static_cast<uint32_t>(byte - '0');
  *value = number;
  return true;
}

bool ReadBitmapDigitByBytes(ByteSource& source, uint8_t* black) {
  int byte = NextNonBlank(source);
  if (!IsDigit(byte)) return false;
  *black = byte != '0';
  // No further byte is read, so 10 leaves its 0 for the next call.
  return true;
}
