// Decoding of one Netpbm row, in two forms: full rows of 32-bit pixels 0xAARRGGBB for loading
// (alpha 0xFF; bytes blue, green, red, alpha in memory), and compact rows for thumbnails (one
// bit or one byte per pixel indexing a colour table, or three bytes blue, green, red). Every
// sample is brought to 8 bits by the scale. Each decoder is given its input, the destination
// row of width pixels and, where it needs one, a scratch row; it answers false on bad or
// missing data.
#ifndef VORM_PNM_ROW_DECODERS_H
#define VORM_PNM_ROW_DECODERS_H

#include <cstdint>

#include "core/vstream.h"
#include "pnm/byte_source.h"
#include "pnm/sample_scale.h"

// What the decoders of one image read from and with: the stream (binary rasters) or its
// buffered bytes (ASCII rasters), the image's width and channels, the scale of its samples and
// a scratch row of its own. The decoders below take them one by one; the variants of PnmKind
// take them together.
struct RowInput {
  VStream* stream = nullptr;
  ByteSource* text = nullptr;
  int32_t width = 0;
  int channels = 0;
  const SampleScale* scale = nullptr;
  uint8_t* scratch = nullptr;
};

// A decoder of full rows (32-bit pixels) and one of compact rows.
using FullRowFn = bool (*)(const RowInput& input, uint32_t* row);
using CompactRowFn = bool (*)(const RowInput& input, uint8_t* row);

// P1: one digit per pixel.
bool DecodeBitmapDigitRow(ByteSource& source, uint32_t* row, int32_t width);
// Compact: one byte per pixel, 1 black and 0 white.
bool DecodeCompactBitmapDigitRow(ByteSource& source, uint8_t* row, int32_t width);

// P2 (channels 1) and P3 (channels 3): decimal samples.
bool DecodeAsciiRow(ByteSource& source, uint32_t* row, int32_t width, int channels,
                    const SampleScale& scale);
// Compact: one grey byte, or bytes blue, green, red, per pixel.
bool DecodeCompactAsciiRow(ByteSource& source, uint8_t* row, int32_t width, int channels,
                           const SampleScale& scale);

// P4: (width + 7) div 8 bytes, the most significant bit first, 1 black. The full form reads
// them into scratch, the compact form keeps them as they are.
bool DecodePackedBitRow(VStream& stream, uint32_t* row, int32_t width, uint8_t* scratch);
bool DecodeCompactPackedBitRow(VStream& stream, uint8_t* row, int32_t width);

// P5 (channels 1) and P6 (channels 3): one byte per sample up to a maximum of 255, read straight
// into the row and rearranged in place; two bytes per sample, most significant first, above it,
// read into scratch (2 * channels * width bytes).
bool DecodeBinaryRow(VStream& stream, uint32_t* row, int32_t width, int channels,
                     const SampleScale& scale, uint8_t* scratch);
// The one-byte samples of a P5 (channels 1) or P6 (channels 3) row of maximum 255, already read,
// to width pixels; samples is a buffer of its own or the end of the row, as it is read above.
void BytesToPixels(const uint8_t* samples, uint32_t* row, uint32_t width, int channels);
bool DecodeCompactBinaryRow(VStream& stream, uint8_t* row, int32_t width, int channels,
                            const SampleScale& scale, uint8_t* scratch);

#endif
