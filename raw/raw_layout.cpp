/*
 * Builds a RAW layout from load options or a file length, checks it, and derives row sizes and
 * file offsets from it. The readability check belongs before the measuring, which divides by the
 * channel count of a planar file, and the offsets need the measured rows.
 */
#include "raw/raw_layout.h"

#include "core/byte_counts.h"
#include "raw/layout_guess.h"

RawLayout RawLayout::FromOptions(const pix::RAWLoadDesc& options) {
  RawLayout layout;
  layout.width = options.width;
  layout.height = options.height;
  layout.samples = options;
  return layout;
}

RawLayout RawLayout::Guessed(uint32_t fileLength) {
  RawLayout layout;
  GuessRawLayout(fileLength, &layout.width, &layout.height, &layout.samples);
  return layout;
}

bool RawLayout::Readable() const {
  const int32_t bits = samples.bitsPerSample, channels = samples.channels;
  return (bits == 8 || bits == 16) && (channels == 1 || channels == 3 || channels == 4) &&
         width > 0 && height > 0;
}

uint32_t RawLayout::SampleDepth() const {
  return static_cast<uint32_t>(samples.channels * samples.bitsPerSample);
}

std::optional<RawRowBytes> MeasureRows(const RawLayout& layout) {
  std::optional<uint32_t> stored = core::PackedRowBytes(layout.width, layout.SampleDepth());
  if (!stored) return std::nullopt;
  // A planar row of 640 pixels with three 8-bit channels has 1920 stored bytes, 640 in each plane.
  const uint32_t planes = layout.Planar() ? static_cast<uint32_t>(layout.samples.channels) : 1;
  return RawRowBytes{*stored, *stored / planes};
}

namespace {

// Bytes from one plane row to the next, and from one plane to the next.
int64_t PlaneRowStep(const RawLayout& layout, const RawRowBytes& rows) {
  // The padding follows each plane row, so a planar file has it once per channel and row.
  return int64_t{rows.planeRow} + layout.samples.rowPadding;
}
int64_t PlaneStep(const RawLayout& layout, const RawRowBytes& rows) {
  return PlaneRowStep(layout, rows) * layout.height;
}

}  // namespace

// With a header of 10, plane rows of 4 bytes, padding of 2 and height 2, row 1 of plane 1 is at 10
// + 12 + 6 = 28.
int64_t PlaneRowOffset(const RawLayout& layout, const RawRowBytes& rows, int32_t k, int32_t y) {
  return layout.samples.headerSize + k * PlaneStep(layout, rows) +
         int64_t{y} * PlaneRowStep(layout, rows);
}
