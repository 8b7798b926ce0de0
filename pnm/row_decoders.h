// Decoding of one Netpbm row, in two forms: full rows of 32-bit pixels 0xAARRGGBB for loading
// (alpha 0xFF; bytes blue, green, red, alpha in memory), and compact rows for thumbnails (one
// bit or one byte per pixel indexing a colour table, or three bytes blue, green, red). Every
// sample is brought to 8 bits by the scale. Each decoder is given the image's input, with a
// scratch row where it needs one, and the destination row of width pixels; it answers false on
// bad or missing data.
#ifndef VORM_PNM_ROW_DECODERS_H
#define VORM_PNM_ROW_DECODERS_H

#include <cstdint>

#include "core/vstream.h"
#include "pnm/byte_source.h"
#include "pnm/row_block.h"
#include "pnm/sample_scale.h"

// What the decoders of one image read from and with: the stream (binary rasters), its buffered
// bytes (ASCII rasters) or, for full rows of one-byte samples of maximum 255 where it pays, the
// block of stored rows read at a time; the image's width and channels, the scale of its samples
// and a scratch row of its own.
struct RowInput {
  VStream* stream = nullptr;
  ByteSource* text = nullptr;
  RowBlock* block = nullptr;
  int32_t width = 0;
  int channels = 0;
  const SampleScale* scale = nullptr;
  uint8_t* scratch = nullptr;
};

// A decoder of full rows (32-bit pixels) and one of compact rows.
using FullRowFn = bool (*)(const RowInput& input, uint32_t* row);
using CompactRowFn = bool (*)(const RowInput& input, uint8_t* row);

// P1: one digit per pixel. Compact: one byte per pixel, 1 black and 0 white.
bool DecodeBitmapDigitRow(const RowInput& input, uint32_t* row);
bool DecodeCompactBitmapDigitRow(const RowInput& input, uint8_t* row);

// P2 (channels 1) and P3 (channels 3): decimal samples. Compact: one grey byte, or bytes blue,
// green, red, per pixel.
bool DecodeAsciiRow(const RowInput& input, uint32_t* row);
bool DecodeCompactAsciiRow(const RowInput& input, uint8_t* row);

// P4: (width + 7) div 8 bytes, the most significant bit first, 1 black. The full form reads
// them into scratch, the compact form keeps them as they are.
bool DecodePackedBitRow(const RowInput& input, uint32_t* row);
bool DecodeCompactPackedBitRow(const RowInput& input, uint8_t* row);

// P5 (channels 1) and P6 (channels 3): one byte per sample up to a maximum of 255, taken from
// the block or read straight into the row and rearranged in place; two bytes per sample, most
// significant first, above it, read into scratch (2 * channels * width bytes).
bool DecodeBinaryRow(const RowInput& input, uint32_t* row);
bool DecodeCompactBinaryRow(const RowInput& input, uint8_t* row);

#endif
