#include "pnm/row_writers.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/byte_counts.h"
#include "image/pixel_rows.h"

namespace {

constexpr uint8_t kLineFeed = 10;

// "%u " of every byte value, exactly as Printf gives it, padded to four bytes, and its length.
struct SampleText {
  char text[4];
  uint32_t length;
};

struct SampleTexts {
  SampleText of[256];
};

constexpr SampleTexts MakeSampleTexts() {
  SampleTexts texts = {};
  for (uint32_t v = 0; v < 256; ++v) {
    char digits[3] = {};
    uint32_t n = 0;
    if (v >= 100) digits[n++] = static_cast<char>('0' + v / 100);
    if (v >= 10) digits[n++] = static_cast<char>('0' + v / 10 % 10);
    digits[n++] = static_cast<char>('0' + v % 10);
    for (uint32_t i = 0; i < 4; ++i)
      texts.of[v].text[i] = i < n ? digits[i] : ' ';
    texts.of[v].length = n + 1;
  }
  return texts;
}

constexpr SampleTexts kSampleTexts = MakeSampleTexts();

// The bytes of a row gathered in a block and handed to the stream a block at a time: the same
// bytes as a formatted or single-byte write per sample, in a few writes per row. A block is no
// larger than a memory writer's default growth, so that it grows the writer's block as those
// small writes would.
class WriteBlock {
 public:
  explicit WriteBlock(VStream& stream) : stream_(stream) {}
  WriteBlock(const WriteBlock&) = delete;
  WriteBlock& operator=(const WriteBlock&) = delete;
  ~WriteBlock() { Flush(); }

  // Room for at least n bytes from end() on; Commit(end) after writing them.
  uint32_t MakeRoom(uint32_t n) {
    Reserve(n);
    return static_cast<uint32_t>(sizeof bytes_) - used_;
  }
  uint8_t* end() { return bytes_ + used_; }
  void Commit(uint8_t* end) { used_ = static_cast<uint32_t>(end - bytes_); }

  void Byte(uint8_t value) {
    Reserve(1);
    bytes_[used_++] = value;
  }
  // Byte 0 of each of count triples.
  void FirstsOf(const uint8_t* triples, uint32_t count) {
    while (count != 0) {
      Reserve(1);
      const uint32_t n = std::min<uint32_t>(count, sizeof bytes_ - used_);
      FirstOfTriples(triples, bytes_ + used_, n);
      triples += 3 * n;
      used_ += n;
      count -= n;
    }
  }

 private:
  void Reserve(uint32_t n) {
    if (used_ + n > sizeof bytes_) Flush();
  }
  void Flush() {
    if (used_ != 0) stream_.Write(bytes_, 1, used_);
    used_ = 0;
  }

  VStream& stream_;
  uint32_t used_ = 0;
  uint8_t bytes_[16384];
};

// "%u " for the first kSamples bytes of each pixel of kStep bytes, then a line feed: every byte
// of a P1 row, byte 0 of a P2 pixel, all three of a P3 one.
template <uint32_t kStep, uint32_t kSamples>
void WriteSampleText(VStream& stream, const uint8_t* row, uint32_t width) {
  constexpr uint32_t kMostPerPixel = 4 * kSamples;
  WriteBlock block(stream);
  for (uint32_t x = 0; x < width;) {
    // As many pixels as surely fit the block, written through a cursor of their own.
    const uint32_t n = std::min(width - x, block.MakeRoom(kMostPerPixel) / kMostPerPixel);
    uint8_t* out = block.end();
    for (uint32_t i = 0; i < n; ++i, row += kStep) {
      // The samples of a pixel placed from the cursor, which moves once a pixel: the texts go
      // out while the lengths are summed.
      uint32_t at = 0;
      for (uint32_t s = 0; s < kSamples; ++s) {
        const SampleText& sample = kSampleTexts.of[row[s]];
        std::memcpy(out + at, sample.text, 4);
        at += sample.length;
      }
      out += at;
    }
    block.Commit(out);
    x += n;
  }
  block.Byte(kLineFeed);
}

// One binary row of width pixels of bitsPerPixel bits, in a single item.
void WriteBinaryRow(VStream& stream, const uint8_t* row, uint32_t width, uint32_t bitsPerPixel) {
  std::optional<uint32_t> bytes = core::PackedRowBytes(width, bitsPerPixel);
  if (bytes) stream.Write(row, *bytes, 1);
}

}  // namespace

void WriteBitmapDigitRow(VStream& stream, const uint8_t* row, uint32_t width) {
  WriteSampleText<1, 1>(stream, row, width);
}

void WriteGreyTextRow(VStream& stream, const uint8_t* row, uint32_t width) {
  WriteSampleText<3, 1>(stream, row, width);
}

void WriteColourTextRow(VStream& stream, const uint8_t* row, uint32_t width) {
  WriteSampleText<3, 3>(stream, row, width);
}

void WritePackedBitRow(VStream& stream, const uint8_t* row, uint32_t width) {
  WriteBinaryRow(stream, row, width, 1);
}

void WriteGreyBinaryRow(VStream& stream, const uint8_t* row, uint32_t width) {
  WriteBlock block(stream);
  block.FirstsOf(row, width);
}

void WriteColourBinaryRow(VStream& stream, const uint8_t* row, uint32_t width) {
  WriteBinaryRow(stream, row, width, 24);
}

void WriteByteTextRow(VStream& stream, const uint8_t* row, uint32_t width) {
  WriteSampleText<1, 1>(stream, row, width);
}

void WriteByteBinaryRow(VStream& stream, const uint8_t* row, uint32_t width) {
  WriteBinaryRow(stream, row, width, 8);
}
