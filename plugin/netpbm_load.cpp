// LoadImageData for PBM, PGM and PPM: the rows decoded straight into the host's pixel buffer as
// 32-bit pixels.
#include "callbacks/host_pixels.h"
#include "core/byte_counts.h"
#include "plugin/codec.h"
#include "plugin/image_handover.h"
#include "plugin/row_loops.h"
#include "pnm/pnm_header.h"
#include "pnm/raster_decoder.h"

ResultCode NetpbmLoad(VStream& stream, LoadContext& context, pix::BaseFormatDesc*) {
  PnmHeader header;
  if (!ReadPnmHeader(stream, &header)) return ResultCode::BADI;
  const int32_t width = header.width, height = header.height;
  // What a 32-bit process cannot hold is refused before the host is asked for it.
  std::optional<uint32_t> rowBytes = core::PaddedRowBytes(width, 32);
  if (!rowBytes || !core::BufferBytes(*rowBytes, height)) return ResultCode::OMEM;
  HostPixels pixels(context, width, height, 32);
  if (!pixels) return ResultCode::OMEM;
  RowProgress progress(context, width, height, "loading...");
  RasterDecoder decoder(stream, header);
  if (!decoder.Prepare()) return ResultCode::OMEM;

  auto* rows = static_cast<uint8_t*>(pixels.get());
  // Rows of no pixels hold nothing to read: an image of width 0 is complete at once, however
  // many rows it claims.
  const ResultCode result = ReadImageRows(progress, width == 0 ? 0 : height, [&](int32_t y) {
    auto* row = reinterpret_cast<uint32_t*>(rows + size_t{*rowBytes} * static_cast<uint32_t>(y));
    return decoder.DecodeRow(row) ? RowRead::kNext : RowRead::kBad;
  });
  if (result != ResultCode::RCOK) return result;
  return HandOverImage(context, width, height, 32, pixels);
}
