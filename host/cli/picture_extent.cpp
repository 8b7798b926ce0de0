/*
 * Works out from a Netpbm header or a RAW layout where the rows lie in a file and how large the
 * loaded picture will be. Both ExtentOf forms produce a RowExtent, which RowsHeld compares with a
 * real length; both LoadedSizeOf forms feed TooLargeReason.
 */
#include "host/cli/picture_extent.h"

#include <algorithm>

#include "core/byte_counts.h"

namespace cli {

// With firstRow 15, 100 rows and 300 bytes for both row and step, 1000 bytes hold (1000 - 15 -
// 300) / 300 + 1 = 3 rows. Padding after the last row need not be there.
uint32_t RowExtent::RowsHeld(uint64_t length) const {
  if (rows == 0 || length < firstRow + rowBytes) return 0;
  // Rows of no bytes are all there once the first row's offset is.
  if (rowStep == 0) return rows;
  return static_cast<uint32_t>(
      std::min<uint64_t>(rows, (length - firstRow - rowBytes) / rowStep + 1));
}

std::optional<RowExtent> ExtentOf(const NetpbmHead& head) {
  if (head.kind < 4) return std::nullopt;
  const uint64_t sampleBytes = head.maximum > 255 ? 2 : 1;
  const uint64_t width = head.width;
  RowExtent extent;
  extent.firstRow = head.headerBytes;
  // Bitmap rows are packed eight pixels to a byte and rounded up, so 10 pixels take 2 bytes.
  extent.rowBytes = head.kind == 4   ? (width + 7) / 8
                    : head.kind == 5 ? width * sampleBytes
                                     : width * 3 * sampleBytes;
  extent.rowStep = extent.rowBytes;
  extent.rows = head.height;
  return extent;
}

RowExtent ExtentOf(const pix::BaseFormatDesc& size, const pix::RAWDesc& layout) {
  const uint64_t channels = static_cast<uint64_t>(std::max(layout.channels, 0));
  // Channels lie in separate planes only when there are several, and planes is never 0, which the
  // division below relies on.
  const uint64_t planes = layout.interleaved == 0 && channels > 1 ? channels : 1;
  const uint64_t sampleBytes = layout.bitsPerSample == 16 ? 2 : 1;
  const uint64_t width = static_cast<uint64_t>(std::max(size.width, 0));
  RowExtent extent;
  extent.rows = static_cast<uint32_t>(std::max(size.height, 0));
  extent.rowBytes = width * sampleBytes * channels / planes;
  extent.rowStep = extent.rowBytes + static_cast<uint64_t>(std::max(layout.rowPadding, 0));
  // Skips all planes but the last, because a row is complete only once its last plane is there.
  // Three 8-bit planes of 100 x 50 without header or padding give 2 * 100 * 50 = 10000.
  extent.firstRow = static_cast<uint64_t>(std::max(layout.headerSize, 0)) +
                    (planes - 1) * extent.rowStep * extent.rows;
  return extent;
}

LoadedSize LoadedSizeOf(const NetpbmHead& head) {
  return {head.width, head.height, 32};
}

LoadedSize LoadedSizeOf(const pix::BaseFormatDesc& size, const pix::RAWDesc& layout) {
  // Pixels of three 8-bit samples load as 24-bit pixels, all others as 32-bit ones.
  const bool rgb = layout.channels == 3 && layout.bitsPerSample == 8;
  return {static_cast<uint32_t>(std::max(size.width, 0)),
          static_cast<uint32_t>(std::max(size.height, 0)), rgb ? 24u : 32u};
}

std::optional<std::string> TooLargeReason(const LoadedSize& size) {
  // Below 2^33 bytes a row, below 2^31 rows: the product fits 64 bits.
  const uint64_t rowBytes = (uint64_t{size.width} * size.depth + 31) / 32 * 4;
  const uint64_t bytes = rowBytes * size.height;
  if (bytes <= core::kMaxBufferBytes) return std::nullopt;
  return "too large: " + std::to_string(size.width) + " x " + std::to_string(size.height) +
         " pixels take " + std::to_string(bytes) + " bytes at " + std::to_string(size.depth) +
         " bits a pixel, more than the limit of " + std::to_string(core::kMaxBufferBytes) +
         " bytes";
}

}  // namespace cli
