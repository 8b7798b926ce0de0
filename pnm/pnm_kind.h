// The six Netpbm variants, described once by their magic digit: what the header holds, how the
// rows are decoded for loading and for thumbnails, how a save writes them, and what the
// information record reports.
#ifndef VORM_PNM_PNM_KIND_H
#define VORM_PNM_PNM_KIND_H

#include <cstdint>

#include "boundary/codes.h"
#include "pnm/row_decoders.h"
#include "pnm/row_writers.h"

// A colour table of 256 pixels 0xAARRGGBB.
using ColourTable = uint32_t[256];

// How a save writes rows: converted to depth bits per pixel, then written by write. A writer
// that stores its rows as they stand, the first (width * storedDepth + 7) div 8 bytes of each
// unchanged, has their depth in storedDepth, so that a save may hand them on in blocks; 0 when
// it reformats them.
struct SavedRows {
  uint32_t depth = 0;
  WriteRowFn write = nullptr;
  uint32_t storedDepth = 0;
};

struct PnmKind {
  uint8_t magic;  // the digit after 'P'
  FormatCode format;
  uint8_t channels;                   // samples per pixel
  bool ascii;                         // P1, P2, P3: decimal samples
  bool bitmap;                        // P1, P4: no maximum, 1 is black
  const char* description;            // the information record's text
  int32_t depth;                      // bits per pixel reported for maxima up to 255
  int32_t deepDepth;                  // ... and for maxima above 255 (two bytes per binary sample)
  FullRowFn decodeRow;                // a row of 32-bit pixels, for loading
  CompactRowFn decodeCompactRow;      // a row as a thumbnail takes it:
  int32_t compactDepth;               // ... of this many bits per pixel,
  const ColourTable* compactColours;  // ... indexing these colours (zeros for 24 bits)
  SavedRows saved;                    // the rows a save writes,
  SavedRows savedBytes;               // or those of a 32-bit image (write null: as above)
};

// The variant of a magic digit '1' to '6', or null.
const PnmKind* FindPnmKind(uint8_t magic);
// The variant a save writes for the format, ASCII or binary; null for a format that is not
// Netpbm.
const PnmKind* FindPnmKind(FormatCode format, bool binary);

// The signature pattern of a Netpbm format, "P{a,b}" with its ASCII and binary magic digits;
// null for any other format.
const char* PatternOf(FormatCode format);

#endif
