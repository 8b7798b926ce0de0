// LoadImageData for RAW files: the layout from the host's options or guessed from the length,
// the rows decoded straight into the host's pixel buffer at the image depth of the layout.
#include <cstring>

#include "boundary/host_pixels.h"
#include "core/byte_counts.h"
#include "plugin/image_handover.h"
#include "plugin/progress.h"
#include "plugin/raw_flows.h"
#include "raw/raw_layout.h"
#include "raw/raw_row_decoder.h"

ResultCode RawLoad(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options) {
  // Options of another kind are shorter than a layout: reading one would run past their end.
  const auto* given = dynamic_cast<const pix::RAWLoadDesc*>(options);
  if (options != nullptr && given == nullptr) return ResultCode::BADA;
  const RawLayout layout =
      given != nullptr ? RawLayout::FromOptions(*given) : RawLayout::Guessed(stream.Size());
  // An empty file leaves nothing to guess from.
  if (given == nullptr && layout.width == 0) return ResultCode::BADI;
  if (!layout.Readable()) return ResultCode::BADA;
  // A header that ends past the data is refused before anything else, over a file (where a
  // seek past the end succeeds) as over memory (where it fails).
  const int32_t header = layout.samples.headerSize;
  if (header != 0 &&
      (static_cast<uint32_t>(header) > stream.Size() || !stream.Seek(header, kSeekStart))) {
    return ResultCode::BADI;
  }

  // What a 32-bit process cannot hold or seek to is refused before the host is asked.
  const int32_t width = layout.width, height = layout.height;
  const uint32_t depth = layout.ImageDepth();
  std::optional<RawRowBytes> rows = MeasureRows(layout);
  std::optional<uint32_t> imageRow = core::PaddedRowBytes(width, depth);
  if (!rows || !imageRow || !core::BufferBytes(*imageRow, height) ||
      (layout.Planar() && !PlaneOffsetsFit(layout, *rows))) {
    return ResultCode::OMEM;
  }
  HostPixels pixels(context, width, height, static_cast<int32_t>(depth));
  if (!pixels) return ResultCode::OMEM;
  RowProgress progress(context, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                       static_cast<uint32_t>(height), "loading...");
  RawRowDecoder decoder(stream, layout, *rows, depth);
  if (!decoder.Prepare()) return ResultCode::OMEM;

  ResultCode result = ResultCode::RCOK;
  auto* out = static_cast<uint8_t*>(pixels.get());
  int32_t y = 0;
  for (; y < height; ++y) {
    if (!progress.BeforeRow(static_cast<uint32_t>(y))) {
      result = ResultCode::USRA;
      break;
    }
    const uint8_t* row = decoder.Decode(y);
    // A file that ends after its first row still loads: guessed layouts are often longer
    // than the file.
    if (row == nullptr) {
      if (y == 0) result = ResultCode::BADI;
      break;
    }
    std::memcpy(out + size_t{*imageRow} * static_cast<uint32_t>(y), row, *imageRow);
  }
  progress.Finish();
  if (result != ResultCode::RCOK) return result;
  // The rows the file does not hold are cleared, never left as the host's buffer held them.
  std::memset(out + size_t{*imageRow} * static_cast<uint32_t>(y), 0,
              size_t{*imageRow} * static_cast<uint32_t>(height - y));

  return HandOverImage(context, width, height, static_cast<int32_t>(depth), pixels);
}
