#include "pnm/pnm_header.h"

#include "pnm/byte_source.h"

namespace {

bool IsBlank(int byte) {
  return byte >= 0 && byte <= 0x20;
}
bool IsLineEnd(int byte) {
  return byte == '\n' || byte == '\r';
}

// Consumes a comment up to and including its line end, CR LF counting as one.
void SkipComment(ByteSource& source) {
  int byte;
  do {
    byte = source.Next();
  } while (byte != ByteSource::kEnd && !IsLineEnd(byte));
  if (byte == '\r' && source.Peek() == '\n') source.Next();
}

// Skips white space and comments up to the next number; false at the end of the data.
bool SkipWhitespace(ByteSource& source) {
  for (;;) {
    int byte = source.Peek();
    if (byte == ByteSource::kEnd) return false;
    if (byte == '#') {
      SkipComment(source);
    } else if (IsBlank(byte)) {
      source.Next();
    } else {
      return true;
    }
  }
}

// A decimal number of at most the given value; every digit is consumed, the byte after the
// number is not.
bool ReadNumber(ByteSource& source, uint32_t largest, uint32_t* value) {
  if (!SkipWhitespace(source) || !IsDigit(source.Peek())) return false;
  uint64_t number = 0;
  while (IsDigit(source.Peek())) {
    number = number * 10 + static_cast<uint32_t>(source.Next() - '0');
    if (number > largest) return false;
  }
  *value = static_cast<uint32_t>(number);
  return true;
}

// The one white-space byte (or CR LF, or a comment with its line end) after the last number.
// The end of the data also ends the header.
bool EndHeader(ByteSource& source) {
  int byte = source.Peek();
  if (byte == ByteSource::kEnd) return true;
  if (byte == '#') {
    SkipComment(source);
    return true;
  }
  if (!IsBlank(byte)) return false;
  source.Next();
  if (byte == '\r' && source.Peek() == '\n') source.Next();
  return true;
}

}  // namespace

bool ReadPnmHeader(VStream& stream, PnmHeader* header) {
  ByteSource source(stream);
  int p = source.Next();
  int magic = source.Next();
  if (p != 'P' || magic == ByteSource::kEnd) return false;
  const PnmKind* kind = FindPnmKind(static_cast<uint8_t>(magic));
  if (kind == nullptr) return false;
  uint32_t width, height, maximum = 1;
  if (!ReadNumber(source, INT32_MAX, &width) || !ReadNumber(source, INT32_MAX, &height)) {
    return false;
  }
  if (!kind->bitmap && (!ReadNumber(source, 65535, &maximum) || maximum == 0)) return false;
  if (!EndHeader(source)) return false;
  header->magic = static_cast<uint8_t>(magic);
  header->width = static_cast<int32_t>(width);
  header->height = static_cast<int32_t>(height);
  header->maximum = static_cast<int32_t>(maximum);
  return true;
}

void WritePnmHeader(VStream& stream, const PnmKind& kind, uint32_t width, uint32_t height) {
  stream.Printf("P%c\n%u %u\n", kind.magic, width, height);
  if (!kind.bitmap) stream.Printf("255\n");
}
