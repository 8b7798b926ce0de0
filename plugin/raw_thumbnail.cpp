// LoadImageThumbnail for RAW files: the guessed layout, only the rows the thumbnail takes read
// (the others are sought over), each decoded to 32-bit pixels for the scaler.
#include "core/byte_counts.h"
#include "plugin/codec.h"
#include "plugin/image_handover.h"
#include "plugin/row_loops.h"
#include "raw/raw_layout.h"
#include "raw/raw_row_decoder.h"
#include "thumbnail/thumb_scaler.h"

ResultCode RawThumbnail(VStream& stream, LoadContext& context) {
  const RawLayout layout = RawLayout::Guessed(core::RecordedLength(stream.Size()));
  // An empty file leaves nothing to guess from.
  if (layout.width == 0) return ResultCode::BADI;
  const int32_t width = layout.width, height = layout.height;
  std::optional<RawRowBytes> rows = MeasureRows(layout);
  if (!rows) return ResultCode::OMEM;
  ThumbScaler scaler(PixelCallbacksOf(context), context.thumbWidth, context.thumbHeight, width,
                     height, 32, layout.samples.channels == 4, nullptr);
  if (!scaler.ready()) return ResultCode::OMEM;
  RowProgress progress(context, width, height, "loading...");
  RawRowDecoder decoder(stream, layout, *rows, 32);
  if (!decoder.Prepare()) return ResultCode::OMEM;

  const ResultCode result = ReadImageRows(progress, height, [&](int32_t y) {
    if (!scaler.WantRow()) return RowRead::kNext;
    const uint8_t* row = decoder.Decode(y);
    // A file shorter than its guess ends the rows here, and the thumbnail keeps them:
    // finishing it repeats the last row pushed into the thumbnail rows still to come.
    if (row == nullptr) return RowRead::kDataEnds;
    scaler.PushRow(row);
    return RowRead::kNext;
  });
  if (result != ResultCode::RCOK) return result;
  return HandOverThumbnail(context, scaler);
}
