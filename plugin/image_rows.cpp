#include "plugin/image_rows.h"

#include <optional>
#include <utility>

#include "image/colours.h"

void PaletteRedFirst(PaletteBlock& block, bool grey) {
  for (uint8_t* entry : block.palette) {
    std::swap(entry[0], entry[2]);
    if (grey) entry[0] = entry[1] = entry[2] = Grey(entry[0], entry[1], entry[2]);
  }
}

bool PrepareImageRows(const Image& image, uint32_t targetDepth, bool grey,
                      RowConverter& converter) {
  const auto depth = static_cast<uint32_t>(image.depth);
  std::optional<uint32_t> stride = image.Stride();
  // An image whose pixel copy could not be made has a size and a depth but nothing to read.
  bool hasPixels = image.pixels != nullptr || image.width == 0 || image.height == 0;
  if (!stride || !hasPixels || !RowConverter::Converts(depth, targetDepth)) return false;
  // A picture of width or height 0 has no rows to convert, whatever its other side: its file
  // is the header alone, which a height of millions does not slow. A negative height is kept:
  // no row is below it, so the first row fails to convert.
  const bool empty = image.width == 0 || image.height == 0;
  RowSource source;
  source.rows = image.pixels;
  source.width = empty ? 0 : static_cast<uint32_t>(image.width);
  source.rowCount = empty && image.height > 0 ? 0 : image.height;
  source.depth = depth;
  source.stride = *stride;
  source.palette = image.paletteBlock.palette;
  source.swapRedBlue = true;
  source.grey = grey;
  return converter.Prepare(source, targetDepth);
}
