#include "pnm/raster_decoder.h"

#include <algorithm>

#include "core/byte_counts.h"

RasterDecoder::RasterDecoder(VStream& stream, const PnmHeader& header)
    : stream_(stream), header_(header), kind_(*FindPnmKind(header.magic)), block_(stream) {}

bool RasterDecoder::Prepare() {
  input_.stream = &stream_;
  input_.width = header_.width;
  input_.channels = kind_.channels;
  input_.scale = &scale_;
  if (kind_.ascii) input_.text = &text_.emplace(stream_);
  if (!kind_.bitmap && !scale_.Prepare(static_cast<uint32_t>(header_.maximum))) return false;
  // Packed bits are read into the scratch row before they become pixels; so are the two-byte
  // samples of the binary greymaps and pixmaps.
  std::optional<uint32_t> scratch;
  if (kind_.bitmap && !kind_.ascii) {
    scratch = core::PackedRowBytes(header_.width, 1);
  } else if (!kind_.ascii && header_.maximum > 255) {
    scratch = core::PackedRowBytes(header_.width, 16u * kind_.channels);
  } else {
    // One-byte samples of the common maximum are the pixels' bytes as they stand: full rows
    // take them from a block of rows read at a time, or one by one when that does not pay.
    // The block is made when the first full row is asked for.
    std::optional<uint64_t> stored = storedRowBytes();
    if (!kind_.ascii && header_.maximum == 255 && stored && *stored <= RowBlock::kBlockBytes)
      blockRowBytes_ = static_cast<uint32_t>(*stored);
    return true;
  }
  if (!scratch || !scratch_.TryReset(*scratch)) return false;
  input_.scratch = scratch_.get();
  return true;
}

bool RasterDecoder::DecodeRow(uint32_t* row) {
  if (blockRowBytes_) {
    if (block_.Prepare(*blockRowBytes_, static_cast<uint32_t>(std::max(header_.height, 0))))
      input_.block = &block_;
    blockRowBytes_.reset();
  }
  return kind_.decodeRow(input_, row);
}

std::optional<uint64_t> RasterDecoder::storedRowBytes() const {
  if (kind_.ascii) return std::nullopt;
  if (kind_.bitmap) return core::PackedRowBytes(header_.width, 1);
  return uint64_t{static_cast<uint32_t>(header_.width)} * kind_.channels *
         (header_.maximum > 255 ? 2 : 1);
}

bool RasterDecoder::SkipRows(uint32_t rows) {
  std::optional<uint64_t> bytes = storedRowBytes();
  if (!bytes || (*bytes != 0 && rows > INT64_MAX / *bytes)) return false;
  if (input_.block != nullptr) return block_.Skip(rows);
  return stream_.Seek(static_cast<int64_t>(*bytes * rows), kSeekCurrent);
}
