// What a picture's header or RAW layout says of its size: where its rows lie in the file, so
// that vorm-host reads no more of a stream than the picture needs and can tell how many rows a
// short file holds; and whether its pixel buffer fits the host's limit.
#ifndef VORM_HOST_CLI_PICTURE_EXTENT_H
#define VORM_HOST_CLI_PICTURE_EXTENT_H

#include <cstdint>
#include <optional>
#include <string>

#include "boundary/format_records.h"
#include "host/cli/netpbm_head.h"

namespace cli {

struct RowExtent {
  uint64_t firstRow = 0;  // the offset of the first row (of the last plane of a planar file)
  uint64_t rowStep = 0;   // from one row to the next
  uint64_t rowBytes = 0;  // of one row, without padding
  uint32_t rows = 0;

  // The bytes of the whole picture, the padding after its last row included.
  uint64_t Total() const { return firstRow + rowStep * rows; }
  // The rows a file of length bytes holds whole.
  uint32_t RowsHeld(uint64_t length) const;
};

// The rows of a binary Netpbm raster; empty for the ASCII kinds, whose length the header does
// not tell.
std::optional<RowExtent> ExtentOf(const NetpbmHead& head);
// The rows of a RAW file of the size and layout given (planes one after another).
RowExtent ExtentOf(const pix::BaseFormatDesc& size, const pix::RAWDesc& layout);

// The width, height and depth of the picture a load makes.
struct LoadedSize {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 32;
};
LoadedSize LoadedSizeOf(const NetpbmHead& head);
LoadedSize LoadedSizeOf(const pix::BaseFormatDesc& size, const pix::RAWDesc& layout);

// Empty when the picture's pixel buffer fits the host's limit, else why it does not: "too
// large: 50000 x 50000 pixels take 10000000000 bytes at 32 bits a pixel, more than the limit
// of 2147483647 bytes".
std::optional<std::string> TooLargeReason(const LoadedSize& size);

}  // namespace cli

#endif
