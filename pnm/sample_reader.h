// The samples of the ASCII rasters (P1, P2, P3).
#ifndef VORM_PNM_SAMPLE_READER_H
#define VORM_PNM_SAMPLE_READER_H

#include <cstdint>

#include "pnm/byte_source.h"

// One decimal number: bytes up to 0x20 are skipped, the first other byte must be a digit
// (it is consumed either way), and the number runs to the first non-digit, which is consumed
// too, or to the end of the data. Arithmetic is unsigned and wraps at 32 bits.
bool ReadSample(ByteSource& source, uint32_t* value);

// One P1 pixel: bytes up to 0x20 are skipped, then exactly one digit is consumed; '0' is
// white (0), any other digit black (1). Plain bitmaps often run their digits together.
bool ReadBitmapDigit(ByteSource& source, uint8_t* black);

#endif
