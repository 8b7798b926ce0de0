#include "host/cli/netpbm_head.h"

namespace cli {

namespace {

class HeadScanner {
 public:
  HeadScanner(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool AtEnd() {
    endSeen_ = endSeen_ || at_ == size_;
    return at_ == size_;
  }
  int Peek() { return AtEnd() ? -1 : data_[at_]; }
  // Whether the reading looked past the last byte: what it found may go on in more input.
  bool endSeen() const { return endSeen_; }
  size_t position() const { return at_; }
  void Next() { ++at_; }

  // A comment up to and including its line end, CR LF counting as one.
  void SkipComment() {
    while (!AtEnd() && Peek() != '\n' && Peek() != '\r')
      Next();
    const bool cr = Peek() == '\r';
    if (!AtEnd()) Next();
    if (cr && Peek() == '\n') Next();
  }

  void SkipBlanks() {
    while (!AtEnd() && (Peek() == '#' || Peek() <= ' ')) {
      if (Peek() == '#') {
        SkipComment();
      } else {
        Next();
      }
    }
  }

  // Digits up to largest; false when there are none or the number grows past it.
  bool Number(uint32_t largest, uint32_t* value) {
    SkipBlanks();
    if (Peek() < '0' || Peek() > '9') return false;
    uint64_t number = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      number = number * 10 + static_cast<uint32_t>(Peek() - '0');
      if (number > largest) return false;
      Next();
    }
    *value = static_cast<uint32_t>(number);
    return true;
  }

  // The one blank, CR LF or comment after the last number.
  bool EndHeader() {
    if (Peek() == '#') {
      SkipComment();
      return true;
    }
    if (AtEnd()) return true;
    if (Peek() > ' ') return false;
    const bool cr = Peek() == '\r';
    Next();
    if (cr && Peek() == '\n') Next();
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool endSeen_ = false;
};

}  // namespace

HeadRead ReadNetpbmHead(const uint8_t* data, size_t size, bool whole, NetpbmHead* head) {
  HeadScanner scanner(data, size);
  NetpbmHead read;
  const int p = scanner.Peek();
  if (p != -1) scanner.Next();
  const int magic = scanner.Peek();
  if (magic != -1) scanner.Next();
  read.kind = magic - '0';
  const bool bitmap = read.kind == 1 || read.kind == 4;
  const bool valid = p == 'P' && read.kind >= 1 && read.kind <= 6 &&
                     scanner.Number(INT32_MAX, &read.width) &&
                     scanner.Number(INT32_MAX, &read.height) &&
                     (bitmap || (scanner.Number(65535, &read.maximum) && read.maximum != 0)) &&
                     scanner.EndHeader();
  if (!whole && scanner.endSeen()) return HeadRead::kIncomplete;
  if (!valid) return HeadRead::kInvalid;
  read.headerBytes = scanner.position();
  *head = read;
  return HeadRead::kValid;
}

}  // namespace cli
