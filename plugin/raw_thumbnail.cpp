// LoadImageThumbnail for RAW files: the guessed layout, only the rows the thumbnail takes read
// (the others are sought over), each decoded to 32-bit pixels for the scaler.
#include "plugin/image_handover.h"
#include "plugin/progress.h"
#include "plugin/raw_flows.h"
#include "raw/raw_layout.h"
#include "raw/raw_row_decoder.h"
#include "thumbnail/thumb_scaler.h"

ResultCode RawThumbnail(VStream& stream, LoadContext& context) {
  const RawLayout layout = RawLayout::Guessed(stream.Size());
  // An empty file leaves nothing to guess from.
  if (layout.width == 0) return ResultCode::BADI;
  const int32_t width = layout.width, height = layout.height;
  std::optional<RawRowBytes> rows = MeasureRows(layout);
  if (!rows) return ResultCode::OMEM;
  ThumbScaler scaler(PixelCallbacksOf(context), context.thumbWidth, context.thumbHeight, width,
                     height, 32, layout.samples.channels == 4, nullptr);
  if (!scaler.ready()) return ResultCode::OMEM;
  RowProgress progress(context, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                       static_cast<uint32_t>(height), "loading...");
  RawRowDecoder decoder(stream, layout, *rows, 32);
  if (!decoder.Prepare()) return ResultCode::OMEM;

  ResultCode result = ResultCode::RCOK;
  for (int32_t y = 0; y < height; ++y) {
    if (!progress.BeforeRow(static_cast<uint32_t>(y))) {
      result = ResultCode::USRA;
      break;
    }
    if (!scaler.WantRow()) continue;
    const uint8_t* row = decoder.Decode(y);
    // Rows past the end of a file shorter than its guess repeat the last row read.
    if (row == nullptr) {
      if (y == 0) result = ResultCode::BADI;
      break;
    }
    scaler.PushRow(row);
  }
  progress.Finish();
  if (result != ResultCode::RCOK) return result;

  return HandOverImage(context, scaler.outWidth(), scaler.outHeight(), 32, scaler.Finish());
}
