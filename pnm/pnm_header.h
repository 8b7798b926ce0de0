// The Netpbm header: 'P' and the magic digit, then width, height and (except for bitmaps) the
// maximum sample value, decimal numbers separated by any white space, with '#' comments
// running to the end of a line anywhere between them. Exactly one white-space byte ends the
// header (CR LF counting as one line end), so the raster starts right after it. Read as the
// files come; written in one form.
#ifndef VORM_PNM_PNM_HEADER_H
#define VORM_PNM_PNM_HEADER_H

#include <cstdint>

#include "core/vstream.h"
#include "pnm/pnm_kind.h"

struct PnmHeader {
  uint8_t magic;    // '1' to '6'
  int32_t width;    // 0 to 2^31 - 1
  int32_t height;   // 0 to 2^31 - 1
  int32_t maximum;  // 1 to 65535; 1 for bitmaps, which have none
};

// Reads the header and leaves the stream at the first raster byte. False, with *header
// untouched, on a wrong magic, a missing or malformed number, a size above 2^31 - 1, a maximum
// of 0 or above 65535, or junk right after the last number.
bool ReadPnmHeader(VStream& stream, PnmHeader* header);

// "P<magic>\n<width> <height>\n", then "255\n" unless the variant is a bitmap.
void WritePnmHeader(VStream& stream, const PnmKind& kind, uint32_t width, uint32_t height);

#endif
