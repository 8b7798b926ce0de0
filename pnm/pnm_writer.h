// The Netpbm writer: the header and the rows of P1 to P6. It keeps no state and checks
// nothing; a failed write leaves its trace in the stream's error flag.
#ifndef VORM_PNM_PNM_WRITER_H
#define VORM_PNM_PNM_WRITER_H

#include <cstdint>

#include "core/vstream.h"

// "P<magic>\n<width> <height>\n", then "255\n" unless the magic is '1' or '4'.
void WritePnmHeader(VStream& stream, char magic, uint32_t width, uint32_t height);

// One row of width pixels, as the RowConverter gives it for the magic: for '1' one byte per
// pixel, 0 white or 1 black; for '4' packed bits, the first pixel in bit 7, 1 black; for the
// others 3 bytes per pixel, red, green, blue (a P2 or P5 sample is the first of them). ASCII
// rows are one line, each sample followed by a space; binary rows are not padded.
void WritePnmRow(VStream& stream, char magic, const uint8_t* row, uint32_t width);

#endif
