// The six Netpbm variants, described once by their magic digit.
#ifndef VORM_PNM_PNM_KIND_H
#define VORM_PNM_PNM_KIND_H

#include <cstdint>

#include "boundary/codes.h"

struct PnmKind {
  uint8_t magic;  // the digit after 'P'
  FormatCode format;
  uint8_t channels;         // samples per pixel
  bool ascii;               // P1, P2, P3: decimal samples
  bool bitmap;              // P1, P4: no maximum, 1 is black
  const char* description;  // the information record's text
  int32_t depth;            // bits per pixel reported for maxima up to 255
  int32_t deepDepth;        // ... and for maxima above 255 (two bytes per binary sample)
};

// The variant of a magic digit '1' to '6', or null.
const PnmKind* FindPnmKind(uint8_t magic);

#endif
