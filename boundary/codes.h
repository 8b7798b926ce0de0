// Result and format codes: 32-bit values whose bytes, most significant first, spell four ASCII
// letters ('RCOK', 'PPM'). Written as numbers so that no multi-character literal is needed.
#ifndef VORM_BOUNDARY_CODES_H
#define VORM_BOUNDARY_CODES_H

#include <cstdint>

enum class ResultCode : uint32_t {
  RCOK = 0x52434F4B,  // success
  MISS = 0x4D495353,  // the input could not be opened
  BADI = 0x42414449,  // bad image data: a header that does not parse, or raster data that fails
  OMEM = 0x4F4D454D,  // pixel, row or image memory could not be obtained
  USRA = 0x55535241,  // the host's Progress callback asked to stop
  BADA = 0x42414441,  // bad arguments: the options record is not of the kind or layout needed
  IERR = 0x49455252,  // internal failure: colour reduction or a row conversion failed
  WERR = 0x57455252,  // the output could not be opened, or reports an error after writing
  TMIS = 0x544D4953,  // LoadImageThumbnail called while the context wants no thumbnail
};

// Three-letter Netpbm codes have a zero top byte; the RAW code ends in a space.
enum class FormatCode : uint32_t {
  PBM = 0x0050424D,  // Portable Bitmap (P1, P4)
  PGM = 0x0050474D,  // Portable Graymap (P2, P5)
  PPM = 0x0050504D,  // Portable Pixelmap (P3, P6)
  RAW = 0x20524157,  // headerless raw pixels
};

#endif
