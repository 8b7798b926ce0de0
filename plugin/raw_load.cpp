// LoadImageData for RAW files: the layout from the host's options or guessed from the length,
// the rows decoded straight into the host's pixel buffer at the image depth of the layout.
#include <cstring>

#include "callbacks/host_pixels.h"
#include "core/byte_counts.h"
#include "plugin/codec.h"
#include "plugin/image_handover.h"
#include "plugin/row_loops.h"
#include "raw/raw_layout.h"
#include "raw/raw_row_decoder.h"

namespace {

// The layout from the host's options or guessed from the length, the stream at its first row.
ResultCode LayoutToLoad(VStream& stream, pix::BaseFormatDesc* options, RawLayout* layout) {
  // Options of another kind are shorter than a layout: reading one would run past their end.
  const auto* given = dynamic_cast<const pix::RAWLoadDesc*>(options);
  if (options != nullptr && given == nullptr) return ResultCode::BADA;
  *layout = given != nullptr ? RawLayout::FromOptions(*given)
                             : RawLayout::Guessed(core::RecordedLength(stream.Size()));
  // An empty file leaves nothing to guess from.
  if (given == nullptr && layout->width == 0) return ResultCode::BADI;
  if (!layout->Readable()) return ResultCode::BADA;
  // A header that ends past the data is refused before anything else, over a file (where a
  // seek past the end succeeds) as over memory (where it fails).
  const int32_t header = layout->samples.headerSize;
  if (header != 0 &&
      (static_cast<uint32_t>(header) > stream.Size() || !stream.Seek(header, kSeekStart))) {
    return ResultCode::BADI;
  }
  return ResultCode::RCOK;
}

}  // namespace

ResultCode RawLoad(VStream& stream, LoadContext& context, pix::BaseFormatDesc* options) {
  RawLayout layout;
  const ResultCode laidOut = LayoutToLoad(stream, options, &layout);
  if (laidOut != ResultCode::RCOK) return laidOut;
  // What a 32-bit process cannot hold is refused before the host is asked.
  const int32_t width = layout.width, height = layout.height;
  const uint32_t depth = layout.ImageDepth();
  std::optional<RawRowBytes> rows = MeasureRows(layout);
  std::optional<uint32_t> imageRow = core::PaddedRowBytes(width, depth);
  if (!rows || !imageRow || !core::BufferBytes(*imageRow, height)) return ResultCode::OMEM;
  HostPixels pixels(context, width, height, static_cast<int32_t>(depth));
  if (!pixels) return ResultCode::OMEM;
  RowProgress progress(context, width, height, "loading...");
  RawRowDecoder decoder(stream, layout, *rows, depth);
  if (!decoder.Prepare()) return ResultCode::OMEM;

  auto* out = static_cast<uint8_t*>(pixels.get());
  const size_t rowBytes = *imageRow;
  size_t stored = 0;
  const ResultCode result = ReadImageRows(progress, height, [&](int32_t y) {
    const uint8_t* row = decoder.Decode(y);
    // A file that ends after its first row still loads: guessed layouts are often longer
    // than the file.
    if (row == nullptr) return RowRead::kDataEnds;
    std::memcpy(out + rowBytes * stored++, row, rowBytes);
    return RowRead::kNext;
  });
  if (result != ResultCode::RCOK) return result;
  // The rows the file does not hold are cleared, never left as the host's buffer held them.
  std::memset(out + rowBytes * stored, 0, rowBytes * (static_cast<uint32_t>(height) - stored));
  return HandOverImage(context, width, height, static_cast<int32_t>(depth), pixels);
}
