// The layout of a RAW file as loading and thumbnails read it: the size, the sample layout, and
// the byte counts that follow from them.
#ifndef VORM_RAW_RAW_LAYOUT_H
#define VORM_RAW_RAW_LAYOUT_H

#include <cstdint>
#include <optional>

#include "boundary/format_records.h"

struct RawLayout {
  int32_t width = 0;
  int32_t height = 0;
  pix::RAWDesc samples;  // channels, bits, order, planes, header and padding

  // From the host's load options.
  static RawLayout FromOptions(const pix::RAWLoadDesc& options);
  // Guessed from the file length: interleaved, red first, no header. An empty file gives a
  // size of 0 x 0.
  static RawLayout Guessed(uint32_t fileLength);

  // 8 or 16 bits per sample, 1, 3 or 4 channels, and at least one pixel.
  bool Readable() const;
  // One plane per channel; single-channel files have one plane whichever way they are stored.
  bool Planar() const { return samples.interleaved == 0 && samples.channels != 1; }
  bool RedFirst() const { return samples.channelOrder != 1 && samples.channelOrder != 3; }
  // Bits per stored pixel: channels x bits per sample.
  uint32_t SampleDepth() const;
  // The depth of the loaded image: 24 for pixels of three 8-bit samples, otherwise 32.
  uint32_t ImageDepth() const { return SampleDepth() == 24 ? 24 : 32; }
};

// The byte counts of reading a readable layout; each is below 2^31.
struct RawRowBytes {
  uint32_t stored;    // one stored row, unpadded
  uint32_t planeRow;  // one channel's part of it in a planar file, all of it otherwise
};

// Empty when the stored row does not fit below 2^31 bytes.
std::optional<RawRowBytes> MeasureRows(const RawLayout& layout);

// The file offset of row y of plane k: header + k x plane + y x (plane row + padding), in
// 64-bit arithmetic since it passes 2^32 for large layouts. An interleaved file is one plane.
// It cannot overflow: header, plane rows and padding are below 2^31 bytes each, and the
// layouts that reach it are below 2^29 rows high (a loaded image fits below 2^31 bytes) or
// 2^16 (a guessed one).
int64_t PlaneRowOffset(const RawLayout& layout, const RawRowBytes& rows, int32_t k, int32_t y);

#endif
