#include "boundary/host_pixels.h"
#include "core/byte_counts.h"
#include "plugin/image_handover.h"
#include "plugin/netpbm_flows.h"
#include "plugin/progress.h"
#include "pnm/pnm_header.h"
#include "pnm/raster_decoder.h"

ResultCode NetpbmLoad(VStream& stream, LoadContext& context, pix::BaseFormatDesc*) {
  PnmHeader header;
  if (!ReadPnmHeader(stream, &header)) return ResultCode::BADI;
  const int32_t width = header.width, height = header.height;
  // What a 32-bit process cannot hold is refused before the host is asked for it.
  std::optional<uint32_t> row = core::PaddedRowBytes(width, 32);
  if (!row || !core::BufferBytes(*row, height)) return ResultCode::OMEM;

  HostPixels pixels(context, width, height, 32);
  if (!pixels) return ResultCode::OMEM;
  RowProgress progress(context, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                       static_cast<uint32_t>(height), "loading...");
  ResultCode result = ResultCode::RCOK;
  {
    RasterDecoder decoder(stream, header);
    if (!decoder.Prepare()) return ResultCode::OMEM;
    auto* rows = static_cast<uint8_t*>(pixels.get());
    // Rows of no pixels hold nothing to read: an image of width 0 is complete at once,
    // however many rows it claims.
    const int32_t rowCount = width == 0 ? 0 : height;
    for (int32_t y = 0; y < rowCount; ++y) {
      if (!progress.BeforeRow(static_cast<uint32_t>(y))) {
        result = ResultCode::USRA;
        break;
      }
      if (!decoder.DecodeRow(reinterpret_cast<uint32_t*>(rows + size_t{*row} * y))) {
        return ResultCode::BADI;
      }
    }
  }
  progress.Finish();
  if (result != ResultCode::RCOK) return result;

  return HandOverImage(context, width, height, 32, pixels);
}
