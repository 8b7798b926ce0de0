// SaveImageData for RAW files: the first image of the host's list as bare rows, red first,
// 4 bytes per pixel from a 32-bit image and 3 from any other.
#include "boundary/image.h"
#include "core/byte_counts.h"
#include "plugin/codec.h"
#include "plugin/row_loops.h"

ResultCode RawSave(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options) {
  Image& image = *static_cast<Image*>(*context.images.at(0));
  const bool grey = options->grey != 0;
  RowProgress progress(context, image.width, image.height, "saving...");
  const uint32_t targetDepth = image.depth == 32 ? 32 : 24;
  if (image.depth <= 8) PaletteRedFirst(image.paletteBlock, grey);
  // The written row is the converted one without its padding; the converter refuses rows too
  // long to count.
  const uint32_t rowBytes = core::PackedRowBytes(image.width, targetDepth).value_or(0);
  return WriteStoredImageRows(stream, image, targetDepth, grey, progress, rowBytes,
                              FailedWrite::kStops);
}
