// Every byte count of a pixel row or buffer is computed here, in 64-bit arithmetic, and refused
// when it does not fit below 2^31 bytes, the most a 32-bit process can be asked to hold.
#ifndef VORM_CORE_BYTE_COUNTS_H
#define VORM_CORE_BYTE_COUNTS_H

#include <cstdint>
#include <optional>

namespace core {

inline constexpr uint64_t kMaxBufferBytes = (uint64_t{1} << 31) - 1;

inline std::optional<uint32_t> FitBuffer(uint64_t bytes) {
  if (bytes > kMaxBufferBytes) return std::nullopt;
  return static_cast<uint32_t>(bytes);
}

// A row of width pixels of bitsPerPixel bits, unpadded: (width * bits + 7) div 8.
inline std::optional<uint32_t> PackedRowBytes(int64_t width, uint32_t bitsPerPixel) {
  if (width < 0 || width > INT32_MAX || bitsPerPixel > 64) return std::nullopt;
  return FitBuffer((static_cast<uint64_t>(width) * bitsPerPixel + 7) / 8);
}

// The same row padded to a multiple of 4 bytes: ((width * bits + 31) div 32) * 4.
inline std::optional<uint32_t> PaddedRowBytes(int64_t width, uint32_t bitsPerPixel) {
  if (width < 0 || width > INT32_MAX || bitsPerPixel > 64) return std::nullopt;
  return FitBuffer((static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4);
}

// The row padded when padded is set, otherwise packed.
inline std::optional<uint32_t> RowBytes(int64_t width, uint32_t bitsPerPixel, bool padded) {
  return padded ? PaddedRowBytes(width, bitsPerPixel) : PackedRowBytes(width, bitsPerPixel);
}

// rows rows of rowBytes bytes each.
inline std::optional<uint32_t> BufferBytes(uint64_t rowBytes, int64_t rows) {
  if (rows < 0 || rows > INT32_MAX || rowBytes > kMaxBufferBytes) return std::nullopt;
  return FitBuffer(rowBytes * static_cast<uint64_t>(rows));
}

// A file length as the 32-bit length fields of the information records hold it (and the RAW
// layout guess reads it): 4 GiB and more read as 0xFFFFFFFF.
inline uint32_t RecordedLength(uint64_t length) {
  return length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
}

}  // namespace core

#endif
