// The raster of one Netpbm image, decoded row by row: full rows of 32-bit pixels for loading,
// compact rows for thumbnails, by the decoders of its variant. The decoder owns what the rows
// need (scratch row, sample table, the buffered text reader of the ASCII variants, the block of
// stored rows read at a time); when it is released the stream stands just after the last byte it
// consumed. One decoder gives full rows or compact rows, not both.
#ifndef VORM_PNM_RASTER_DECODER_H
#define VORM_PNM_RASTER_DECODER_H

#include <cstdint>
#include <optional>

#include "core/allocate.h"
#include "core/vstream.h"
#include "pnm/byte_source.h"
#include "pnm/pnm_header.h"
#include "pnm/pnm_kind.h"
#include "pnm/row_block.h"
#include "pnm/row_decoders.h"
#include "pnm/sample_scale.h"

class RasterDecoder {
 public:
  RasterDecoder(VStream& stream, const PnmHeader& header);
  RasterDecoder(const RasterDecoder&) = delete;
  RasterDecoder& operator=(const RasterDecoder&) = delete;

  // Obtains the scratch row and the sample table; false when there is no memory for them.
  bool Prepare();

  // Decodes the next row into row (width pixels); false on bad or missing data.
  bool DecodeRow(uint32_t* row);

  // Decodes the next row in compact form: compactDepth() bits per pixel, rows of
  // ((width * depth + 31) div 32) * 4 bytes.
  bool DecodeCompactRow(uint8_t* row) { return kind_.decodeCompactRow(input_, row); }
  // 1 for P4, 8 for P1, P2 and P5 (indices into compactColours()), 24 for P3 and P6.
  int32_t compactDepth() const { return kind_.compactDepth; }
  // White then black for bitmaps, the grey ramp for greymaps, zeros for pixmaps; every entry
  // is set.
  const ColourTable& compactColours() const { return *kind_.compactColours; }

  // Bytes of one stored row of a binary raster (P4, P5, P6), whose rows a thumbnail may skip by
  // seeking; empty for the text rasters, whose rows can only be read in order.
  std::optional<uint64_t> storedRowBytes() const;
  // Seeks over the next rows stored rows of a binary raster, in one seek.
  bool SkipRows(uint32_t rows);

 private:
  VStream& stream_;
  const PnmHeader header_;
  const PnmKind& kind_;
  RowInput input_;  // what the variant's decoders read, once prepared
  std::optional<ByteSource> text_;
  SampleScale scale_;
  core::scoped_buffer<uint8_t> scratch_;
  RowBlock block_;                         // the stored rows of one-byte samples, for full rows
  std::optional<uint32_t> blockRowBytes_;  // the block's rows, until it is made
};

#endif
