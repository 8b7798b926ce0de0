// LoadImageThumbnail for PBM, PGM and PPM: every row decoded in compact form and offered to the
// scaler; runs of rows it does not want are sought over where the data allows.
#include <utility>

#include "core/allocate.h"
#include "core/byte_counts.h"
#include "plugin/codec.h"
#include "plugin/image_handover.h"
#include "plugin/row_loops.h"
#include "pnm/pnm_header.h"
#include "pnm/raster_decoder.h"
#include "thumbnail/thumb_scaler.h"

namespace {

// The rows the thumbnail does not need may be skipped by seeking where the data holds them
// whole: a binary row fails only where the data runs out, so a short file still fails at that
// row, after the same reports, without reading all that comes before it. None of a text raster.
uint64_t RowsToSkipOver(VStream& stream, const RasterDecoder& decoder) {
  std::optional<uint64_t> row = decoder.storedRowBytes();
  const int64_t at = stream.Tell();
  if (!row || *row == 0 || at < 0 || static_cast<uint64_t>(at) > stream.Size()) return 0;
  return (stream.Size() - static_cast<uint64_t>(at)) / *row;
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

  const uint64_t skippable = RowsToSkipOver(stream, decoder);
  // Rows passed over are sought over a run at a time, just before the next row read: one seek
  // instead of one a row, each of which costs a stdio stream a read of its buffer.
  uint32_t passedOver = 0;
  RowProgress progress(context, width, height, "loading...");
  const ResultCode result = ReadImageRows(progress, height, [&](int32_t y) {
    const bool wanted = scaler.WantRow();
    if (!wanted && static_cast<uint32_t>(y) < skippable) {
      ++passedOver;
      return RowRead::kNext;
    }
    if (passedOver != 0 && !decoder.SkipRows(std::exchange(passedOver, 0u))) return RowRead::kBad;
    if (!decoder.DecodeCompactRow(row.get())) return RowRead::kBad;
    if (wanted) scaler.PushRow(row.get());
    return RowRead::kNext;
  });
  if (result != ResultCode::RCOK) return result;
  return HandOverThumbnail(context, scaler);
}
