#include "pnm/raster_decoder.h"

#include "core/byte_counts.h"
#include "pnm/row_decoders.h"

RasterDecoder::RasterDecoder(VStream& stream, const PnmHeader& header)
    : stream_(stream), header_(header), kind_(*FindPnmKind(header.magic)) {}

bool RasterDecoder::Prepare() {
  if (kind_.ascii) text_.emplace(stream_);
  if (!kind_.bitmap && !scale_.Prepare(static_cast<uint32_t>(header_.maximum))) return false;
  std::optional<uint32_t> scratch;
  if (kind_.magic == '4') {
    scratch = core::PackedRowBytes(header_.width, 1);
  } else if (!kind_.ascii && header_.maximum > 255) {
    scratch = core::PackedRowBytes(header_.width, 16u * kind_.channels);
  } else {
    return true;
  }
  return scratch && scratch_.TryReset(*scratch);
}

bool RasterDecoder::DecodeRow(uint32_t* row) {
  switch (kind_.magic) {
    case '1':
      return DecodeBitmapDigitRow(*text_, row, header_.width);
    case '2':
    case '3':
      return DecodeAsciiRow(*text_, row, header_.width, kind_.channels, scale_);
    case '4':
      return DecodePackedBitRow(stream_, row, header_.width, scratch_.get());
    default:
      return DecodeBinaryRow(stream_, row, header_.width, kind_.channels, scale_, scratch_.get());
  }
}
