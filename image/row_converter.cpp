#include "image/row_converter.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/byte_counts.h"
#include "core/exceptions.h"
#include "image/colours.h"
#include "image/palette_index.h"
#include "image/pixel_rows.h"

namespace {

// 1 to 1 and 8 to 8: the row as it is, as far as both rows reach.
void CopyRow(const RowSource& source, const uint8_t* from, uint8_t* to, uint32_t targetStride) {
  std::memcpy(to, from, std::min(targetStride, source.stride));
}

// 1 to 8: one byte per pixel, 0 or 1.
void UnpackBits(const RowSource& source, const uint8_t* from, uint8_t* to, uint32_t) {
  for (uint32_t x = 0; x < source.width; ++x)
    to[x] = PaletteIndexAt<1>(from, x);
}

// 8 to 1: bytes holding 0 or 1, eight to a byte, the first in bit 7; the pixels of a last,
// partial byte are ORed in from bit 7 downwards.
void PackBits(const RowSource& source, const uint8_t* from, uint8_t* to, uint32_t) {
  uint32_t whole = source.width / 8;
  for (uint32_t i = 0; i < whole; ++i, from += 8) {
    uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit)
      byte = static_cast<uint8_t>(byte << 1 | from[bit]);
    to[i] = byte;
  }
  uint32_t rest = source.width % 8;
  if (rest == 0) return;
  to[whole] = 0;
  for (uint32_t bit = 0; bit < rest; ++bit)
    to[whole] |= static_cast<uint8_t>(from[bit] << (7 - bit));
}

// 1, 4 or 8 to 24 or 32: the palette entry's first TargetBytes bytes, in stored order.
template <uint32_t Bits, uint32_t TargetBytes>
void FromIndexed(const RowSource& source, const uint8_t* from, uint8_t* to, uint32_t) {
  for (uint32_t x = 0; x < source.width; ++x, to += TargetBytes)
    std::memcpy(to, source.palette[PaletteIndexAt<Bits>(from, x)], TargetBytes);
}

// 24, 32 or 64 to 24 or 32: Channels channels of WordBytes bytes each, little-endian, reduced to
// their high byte; a missing alpha channel becomes 255.
template <uint32_t Channels, uint32_t WordBytes, uint32_t TargetBytes>
void FromDirect(const RowSource& source, const uint8_t* from, uint8_t* to, uint32_t) {
  constexpr uint32_t kSourceBytes = Channels * WordBytes;
  if constexpr (kSourceBytes == TargetBytes) {
    if (!source.swapRedBlue) {
      std::memcpy(to, from, static_cast<size_t>(source.width) * TargetBytes);
      return;
    }
  }
  constexpr uint32_t kHigh = WordBytes - 1;
  uint32_t first = source.swapRedBlue ? 2 : 0;
  uint32_t third = 2 - first;
  for (uint32_t x = 0; x < source.width; ++x, from += kSourceBytes, to += TargetBytes) {
    to[0] = from[first * WordBytes + kHigh];
    to[1] = from[WordBytes + kHigh];
    to[2] = from[third * WordBytes + kHigh];
    if constexpr (TargetBytes == 4) to[3] = Channels == 4 ? from[3 * WordBytes + kHigh] : 255;
  }
}

// 24 to 24: a copy, or with red and blue exchanged (the rows of a RAW file loaded red first).
void FromTriples(const RowSource& source, const uint8_t* from, uint8_t* to, uint32_t) {
  if (source.swapRedBlue) {
    SwapTriples(from, to, source.width);
  } else {
    std::memcpy(to, from, size_t{source.width} * 3);
  }
}

// 32 to 24, the rows of every Netpbm save of a loaded picture: whole-row changes, which also
// take the grey step themselves.
void FromPixels(const RowSource& source, const uint8_t* from, uint8_t* to, uint32_t) {
  if (source.grey) {
    PixelsToGreyTriples(from, to, source.width, source.swapRedBlue);
  } else {
    PixelsToTriples(from, to, source.width, source.swapRedBlue);
  }
}

// 32 to 8, the rows of the greymap saves of a loaded picture: byte 0 of each pixel's triple as 32
// to 24 gives it, or its grey value, with no triples on the way.
void PixelsToBytes(const RowSource& source, const uint8_t* from, uint8_t* to, uint32_t) {
  if (source.grey) {
    PixelsToGrey(from, to, source.width, source.swapRedBlue);
  } else {
    PixelsToFirsts(from, to, source.width, source.swapRedBlue);
  }
}

struct Conversion {
  uint32_t sourceDepth;
  uint32_t targetDepth;
  RowConverter::ConvertFn convert;
  bool makesGrey = false;  // the conversion itself gives grey rows when asked
};

constexpr Conversion kConversions[] = {
    {1, 1, CopyRow},
    {8, 1, PackBits},
    {1, 8, UnpackBits},
    {8, 8, CopyRow},
    {32, 8, PixelsToBytes, true},
    {1, 24, FromIndexed<1, 3>},
    {4, 24, FromIndexed<4, 3>},
    {8, 24, FromIndexed<8, 3>},
    {24, 24, FromTriples},
    {32, 24, FromPixels, true},
    {64, 24, FromDirect<4, 2, 3>},
    {1, 32, FromIndexed<1, 4>},
    {4, 32, FromIndexed<4, 4>},
    {8, 32, FromIndexed<8, 4>},
    {24, 32, FromDirect<3, 1, 4>},
    {32, 32, FromDirect<4, 1, 4>},
    {64, 32, FromDirect<4, 2, 4>},
};

const Conversion* ConversionFor(uint32_t sourceDepth, uint32_t targetDepth) {
  for (const Conversion& c : kConversions) {
    if (c.sourceDepth == sourceDepth && c.targetDepth == targetDepth) return &c;
  }
  return nullptr;
}

// Bytes 0, 1 and 2 of every pixel become the grey value of the colour with byte 0 as red.
void MakeGrey(uint8_t* row, uint32_t width, uint32_t pixelBytes) {
  for (uint32_t x = 0; x < width; ++x, row += pixelBytes)
    row[0] = row[1] = row[2] = Grey(row[0], row[1], row[2]);
}

}  // namespace

bool RowConverter::Converts(uint32_t sourceDepth, uint32_t targetDepth) {
  return ConversionFor(sourceDepth, targetDepth) != nullptr;
}

bool RowConverter::Prepare(const RowSource& source, uint32_t targetDepth) {
  std::optional<uint32_t> stride = core::PaddedRowBytes(source.width, targetDepth);
  if (!stride) return false;
  if (!targetRow_.TryReset(*stride)) throw core::corelib_out_of_memory();
  // Zeroed, so that a pair without conversion never hands out uninitialised memory.
  std::memset(targetRow_.get(), 0, *stride);
  source_ = source;
  targetDepth_ = targetDepth;
  targetStride_ = *stride;
  const Conversion* conversion = ConversionFor(source.depth, targetDepth);
  convert_ = conversion != nullptr ? conversion->convert : nullptr;
  greyStep_ = source.grey && targetDepth >= 24 && conversion != nullptr && !conversion->makesGrey;
  return true;
}

const uint8_t* RowConverter::Convert(int32_t row) {
  return ConvertInto(row, targetRow_.get());
}

uint8_t* RowConverter::ConvertInto(int32_t row, uint8_t* to) {
  if (row < 0 || row >= source_.rowCount) return nullptr;
  if (source_.width == 0) return to;
  // A pair without conversion gives rows as the target row started.
  if (convert_ == nullptr) {
    if (to != targetRow_.get()) std::memset(to, 0, targetStride_);
    return to;
  }
  // 64-bit: the offset of a late row of a large image passes 2^32 in a 64-bit process.
  const uint8_t* from = static_cast<const uint8_t*>(source_.rows) +
                        static_cast<size_t>(uint64_t{static_cast<uint32_t>(row)} * source_.stride);
  convert_(source_, from, to, targetStride_);
  if (greyStep_) MakeGrey(to, source_.width, targetDepth_ / 8);
  return to;
}
