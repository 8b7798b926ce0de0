// The raster of one Netpbm image, decoded row by row into 32-bit pixels. The decoder owns what
// the rows need (scratch row, sample table, the buffered text reader of the ASCII variants);
// when it is released the stream stands just after the last byte it consumed.
#ifndef VORM_PNM_RASTER_DECODER_H
#define VORM_PNM_RASTER_DECODER_H

#include <cstdint>
#include <optional>

#include "core/allocate.h"
#include "core/vstream.h"
#include "pnm/byte_source.h"
#include "pnm/pnm_header.h"
#include "pnm/pnm_kind.h"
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

 private:
  VStream& stream_;
  const PnmHeader header_;
  const PnmKind& kind_;
  std::optional<ByteSource> text_;
  SampleScale scale_;
  core::scoped_buffer<uint8_t> scratch_;
};

#endif
