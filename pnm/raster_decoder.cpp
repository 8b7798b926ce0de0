#include "pnm/raster_decoder.h"

#include "core/byte_counts.h"
#include "pnm/row_decoders.h"

namespace {

struct Tables {
  ColourTable bitmap = {kBlackWhite[0], kBlackWhite[1]};
  ColourTable greyRamp = {};
  ColourTable none = {};
  constexpr Tables() {
    for (uint32_t i = 0; i < 256; ++i)
      greyRamp[i] = 0xFF000000u | i * 0x010101u;
  }
};

constexpr Tables kTables;

}  // namespace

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

bool RasterDecoder::DecodeCompactRow(uint8_t* row) {
  switch (kind_.magic) {
    case '1':
      return DecodeCompactBitmapDigitRow(*text_, row, header_.width);
    case '2':
    case '3':
      return DecodeCompactAsciiRow(*text_, row, header_.width, kind_.channels, scale_);
    case '4':
      return DecodeCompactPackedBitRow(stream_, row, header_.width);
    default:
      return DecodeCompactBinaryRow(stream_, row, header_.width, kind_.channels, scale_,
                                    scratch_.get());
  }
}

int32_t RasterDecoder::compactDepth() const {
  if (kind_.magic == '4') return 1;
  return kind_.channels == 3 ? 24 : 8;
}

std::optional<uint64_t> RasterDecoder::storedRowBytes() const {
  if (kind_.ascii) return std::nullopt;
  uint64_t width = static_cast<uint32_t>(header_.width);
  if (kind_.bitmap) return (width + 7) / 8;
  return width * kind_.channels * (header_.maximum > 255 ? 2 : 1);
}

bool RasterDecoder::SkipRow() {
  std::optional<uint64_t> bytes = storedRowBytes();
  return bytes && *bytes <= INT32_MAX && stream_.Seek(static_cast<int32_t>(*bytes), kSeekCurrent);
}

const ColourTable& RasterDecoder::compactColours() const {
  if (kind_.bitmap) return kTables.bitmap;
  return kind_.channels == 1 ? kTables.greyRamp : kTables.none;
}
