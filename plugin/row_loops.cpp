#include "plugin/row_loops.h"

#include <algorithm>
#include <optional>

#include "core/allocate.h"
#include "core/byte_counts.h"

namespace {

// Rows gathered up to this many bytes: a block that stays in the processor's second-level
// cache.
constexpr uint32_t kGatheredBytes = 256 * 1024;

// The rows converted and handed to sink: the result before the sink's end and the flush.
ResultCode ConvertRows(const Image& image, uint32_t targetDepth, bool grey, RowProgress& progress,
                       RowSink& sink) {
  RowConverter converter;
  if (!PrepareImageRows(image, targetDepth, grey, converter)) return ResultCode::IERR;
  const auto rows = static_cast<uint32_t>(converter.rowCount());
  for (uint32_t y = 0; y < rows; ++y) {
    if (!progress.BeforeRow(y)) return ResultCode::USRA;
    uint8_t* to = sink.Place();
    const auto row = static_cast<int32_t>(y);
    const uint8_t* converted =
        to != nullptr ? converter.ConvertInto(row, to) : converter.Convert(row);
    if (converted == nullptr) return ResultCode::IERR;
    if (!sink.Take(converted)) return ResultCode::WERR;
  }
  return ResultCode::RCOK;
}

// Stored rows, each written as it is converted.
class StoredRows final : public RowSink {
 public:
  StoredRows(VStream& stream, uint32_t rowBytes, bool stops)
      : stream_(stream), rowBytes_(rowBytes), stops_(stops) {}

  bool Take(const uint8_t* row) override {
    return rowBytes_ == 0 || stream_.Write(row, rowBytes_, 1) == 1 || !stops_;
  }

 private:
  VStream& stream_;
  const uint32_t rowBytes_;
  const bool stops_;
};

// Stored rows converted straight into a block of whole rows, written in one Write when it is
// full and when the rows end.
class StoredRowBlock final : public RowSink {
 public:
  StoredRowBlock(VStream& stream, uint32_t rowBytes, bool stops)
      : stream_(stream),
        rowBytes_(rowBytes),
        rowsPerBlock_(std::max<uint32_t>(1, kGatheredBytes / rowBytes)),
        stops_(stops) {}

  // The block, whose last row has room for the padding that the converter may fill (the next
  // row overwrites it elsewhere); false when there is no memory for it.
  bool Prepare(uint32_t stride) {
    return block_.TryReset(size_t{rowsPerBlock_ - 1} * rowBytes_ + stride);
  }

  uint8_t* Place() override { return block_.get() + size_t{held_} * rowBytes_; }
  bool Take(const uint8_t*) override { return ++held_ < rowsPerBlock_ || WriteHeld(); }
  bool End() override { return WriteHeld(); }

 private:
  bool WriteHeld() {
    const bool written = held_ == 0 || stream_.Write(block_.get(), rowBytes_, held_) == held_;
    held_ = 0;
    return written || !stops_;
  }

  VStream& stream_;
  const uint32_t rowBytes_;
  const uint32_t rowsPerBlock_;
  const bool stops_;
  core::scoped_buffer<uint8_t> block_;
  uint32_t held_ = 0;
};

}  // namespace

ResultCode WriteImageRows(VStream& stream, const Image& image, uint32_t targetDepth, bool grey,
                          RowProgress& progress, RowSink& sink) {
  ResultCode result = ConvertRows(image, targetDepth, grey, progress, sink);
  if (!sink.End() && result == ResultCode::RCOK) result = ResultCode::WERR;
  progress.Finish();
  stream.Flush();
  return stream.HasError() ? ResultCode::WERR : result;
}

ResultCode WriteStoredImageRows(VStream& stream, const Image& image, uint32_t targetDepth,
                                bool grey, RowProgress& progress, uint32_t rowBytes,
                                FailedWrite failedWrite) {
  const bool stops = failedWrite == FailedWrite::kStops;
  const std::optional<uint32_t> stride = core::PaddedRowBytes(image.width, targetDepth);
  if (stream.WholeWriteBytes() != 0 && rowBytes != 0 && stride) {
    StoredRowBlock block(stream, rowBytes, stops);
    if (block.Prepare(*stride))
      return WriteImageRows(stream, image, targetDepth, grey, progress, block);
  }
  StoredRows rows(stream, rowBytes, stops);
  return WriteImageRows(stream, image, targetDepth, grey, progress, rows);
}
