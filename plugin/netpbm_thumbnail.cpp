#include "core/allocate.h"
#include "core/byte_counts.h"
#include "plugin/image_handover.h"
#include "plugin/netpbm_flows.h"
#include "plugin/progress.h"
#include "pnm/pnm_header.h"
#include "pnm/raster_decoder.h"
#include "thumbnail/thumb_scaler.h"

namespace {

// Rows the thumbnail does not need may be skipped by seeking, but only when the data holds
// every row: a short file must still fail at the row where its data runs out.
bool RowsMaySkip(VStream& stream, const RasterDecoder& decoder, int32_t height) {
  std::optional<uint64_t> row = decoder.storedRowBytes();
  if (!row) return false;
  int32_t at = stream.Tell();
  return at >= 0 && uint64_t{static_cast<uint32_t>(at)} + *row * static_cast<uint32_t>(height) <=
                        stream.Size();
}

}  // namespace

ResultCode NetpbmThumbnail(VStream& stream, LoadContext& context) {
  PnmHeader header;
  if (!ReadPnmHeader(stream, &header)) return ResultCode::BADI;
  const int32_t width = header.width, height = header.height;
  // A source without pixels has nothing to fit: refused before any scaling arithmetic.
  if (width == 0 || height == 0) return ResultCode::BADI;
  RasterDecoder decoder(stream, header);
  const int32_t depth = decoder.compactDepth();
  ThumbScaler scaler(PixelCallbacksOf(context), context.thumbWidth, context.thumbHeight, width,
                     height, depth, false, decoder.compactColours());
  if (!scaler.ready()) return ResultCode::OMEM;
  std::optional<uint32_t> rowBytes = core::PaddedRowBytes(width, static_cast<uint32_t>(depth));
  core::scoped_buffer<uint8_t> row;
  if (!rowBytes || !row.TryReset(*rowBytes) || !decoder.Prepare()) return ResultCode::OMEM;

  const bool skip = RowsMaySkip(stream, decoder, height);
  RowProgress progress(context, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                       static_cast<uint32_t>(height), "loading...");
  ResultCode result = ResultCode::RCOK;
  for (int32_t y = 0; y < height; ++y) {
    if (!progress.BeforeRow(static_cast<uint32_t>(y))) {
      result = ResultCode::USRA;
      break;
    }
    bool wanted = scaler.WantRow();
    if (!wanted && skip) {
      if (!decoder.SkipRow()) return ResultCode::BADI;
      continue;
    }
    if (!decoder.DecodeCompactRow(row.get())) return ResultCode::BADI;
    if (wanted) scaler.PushRow(row.get());
  }
  progress.Finish();
  if (result != ResultCode::RCOK) return result;

  return HandOverImage(context, scaler.outWidth(), scaler.outHeight(), 32, scaler.Finish());
}
