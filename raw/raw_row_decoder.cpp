#include "raw/raw_row_decoder.h"

#include <cstring>

namespace {

// Each 16-bit sample becomes its high byte, in place: the samples' bytes end up packed at the
// start of the row.
void KeepHighBytes(uint8_t* row, uint32_t samples, bool littleEndian) {
  const uint32_t high = littleEndian ? 1 : 0;
  for (uint32_t i = 0; i < samples; ++i)
    row[i] = row[2 * i + high];
}

}  // namespace

RawRowDecoder::RawRowDecoder(VStream& stream, const RawLayout& layout, const RawRowBytes& rows,
                             uint32_t targetDepth)
    : stream_(stream),
      layout_(layout),
      rows_(rows),
      targetDepth_(targetDepth),
      planar_(layout.Planar()) {
  for (uint32_t i = 0; i < 256; ++i) {
    const auto level = static_cast<uint8_t>(i);
    greyRamp_[i][0] = greyRamp_[i][1] = greyRamp_[i][2] = level;
    greyRamp_[i][3] = 255;
  }
}

bool RawRowDecoder::Prepare() {
  if (!stored_.TryReset(rows_.stored)) return false;
  if (planar_ && !assembled_.TryReset(rows_.stored)) return false;
  const auto channels = static_cast<uint32_t>(layout_.samples.channels);
  RowSource source;
  source.rows = planar_ ? assembled_.get() : stored_.get();
  source.width = static_cast<uint32_t>(layout_.width);
  source.rowCount = 1;
  // After the reduction of 16-bit samples every sample is one byte.
  source.depth = channels * 8;
  source.stride = channels * source.width;
  source.palette = greyRamp_;
  // The assembly of the planes already puts the samples in image order.
  source.swapRedBlue = !planar_ && layout_.RedFirst();
  return converter_.Prepare(source, targetDepth_);
}

const uint8_t* RawRowDecoder::Decode(int32_t y) {
  const bool whole = ReadPlaneRows(y);
  if (!whole && (!planar_ || y == 0)) return nullptr;
  if (layout_.samples.bitsPerSample == 16) {
    KeepHighBytes(stored_.get(), rows_.stored / 2, layout_.samples.littleEndian != 0);
  }
  if (planar_) AssemblePlanes();
  return converter_.Convert(0);
}

// Reads row y of every plane (the whole stored row of an interleaved file), each from its own
// offset: whether every one was read in full. A plane row the file does not hold whole reads
// as samples of 0, never as what the buffer held before.
bool RawRowDecoder::ReadPlaneRows(int32_t y) {
  const int32_t planes = planar_ ? layout_.samples.channels : 1;
  const uint32_t planeRow = rows_.planeRow;
  bool whole = true;
  for (int32_t k = 0; k < planes; ++k) {
    uint8_t* plane = stored_.get() + size_t{planeRow} * static_cast<uint32_t>(k);
    if (!ReadAt(PlaneRowOffset(layout_, rows_, k, y), plane, planeRow)) {
      std::memset(plane, 0, planeRow);
      whole = false;
    }
  }
  return whole;
}

bool RawRowDecoder::ReadAt(int64_t offset, uint8_t* destination, uint32_t bytes) {
  if (offset < 0) return false;
  // Rows that follow each other are read without a seek.
  const bool there = offset == position_ || stream_.Seek(offset, kSeekStart);
  const bool read = there && stream_.Read(destination, bytes, 1) == 1;
  position_ = read ? offset + bytes : -1;
  return read;
}

// The planes' samples (one byte each after the reduction), pixel by pixel in image order:
// blue, green, red, then alpha.
void RawRowDecoder::AssemblePlanes() {
  const auto width = static_cast<uint32_t>(layout_.width);
  const auto channels = static_cast<uint32_t>(layout_.samples.channels);
  const uint32_t redPlane = layout_.RedFirst() ? 0 : 2;
  const uint8_t* planes[4] = {};
  planes[0] = stored_.get() + size_t{2 - redPlane} * width;  // blue
  planes[1] = stored_.get() + size_t{width};                 // green
  planes[2] = stored_.get() + size_t{redPlane} * width;      // red
  planes[3] = stored_.get() + size_t{3} * width;             // alpha
  uint8_t* out = assembled_.get();
  for (uint32_t x = 0; x < width; ++x) {
    for (uint32_t c = 0; c < channels; ++c)
      *out++ = planes[c][x];
  }
}
