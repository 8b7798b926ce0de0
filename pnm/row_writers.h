// The rows of P1 to P6 as a save writes them, each from a row that the RowConverter gives at
// the depth its variant asks for (PnmKind::saved): for P1 one byte per pixel, 0 white
// or 1 black; for P4 packed bits, the first pixel in bit 7, 1 black; for the others 3 bytes
// per pixel, red, green, blue, of which P2 and P5 write the first. P2 and P5 of a 32-bit image
// take rows of one byte per pixel instead, the sample to write. ASCII rows are one line, each
// sample followed by a space; binary rows are not padded. The writers keep no state and check
// nothing; a failed write leaves its trace in the stream's error flag.
#ifndef VORM_PNM_ROW_WRITERS_H
#define VORM_PNM_ROW_WRITERS_H

#include <cstdint>

#include "core/vstream.h"

using WriteRowFn = void (*)(VStream& stream, const uint8_t* row, uint32_t width);

void WriteBitmapDigitRow(VStream& stream, const uint8_t* row, uint32_t width);   // P1
void WriteGreyTextRow(VStream& stream, const uint8_t* row, uint32_t width);      // P2
void WriteColourTextRow(VStream& stream, const uint8_t* row, uint32_t width);    // P3
void WritePackedBitRow(VStream& stream, const uint8_t* row, uint32_t width);     // P4
void WriteGreyBinaryRow(VStream& stream, const uint8_t* row, uint32_t width);    // P5
void WriteColourBinaryRow(VStream& stream, const uint8_t* row, uint32_t width);  // P6

void WriteByteTextRow(VStream& stream, const uint8_t* row, uint32_t width);    // P2 of bytes
void WriteByteBinaryRow(VStream& stream, const uint8_t* row, uint32_t width);  // P5 of bytes

#endif
