/*
 * Writes an image's converted rows to a stream, gathered into blocks where the stream takes whole
 * writes and one by one otherwise. Both routes end in FinishImageRows, so the closing report and
 * the flush follow success, failure and cancel alike.
 */
#include "plugin/row_loops.h"

#include <algorithm>
#include <optional>

#include "core/allocate.h"
#include "core/byte_counts.h"

namespace {

// Rows gathered up to this many bytes: a block that stays in the processor's second-level
// cache.
constexpr uint32_t kGatheredBytes = 256 * 1024;

}  // namespace

// A stream error replaces the result passed in, even 'USRA' or 'IERR'.
ResultCode FinishImageRows(VStream& stream, RowProgress& progress, ResultCode result) {
  progress.Finish();
  stream.Flush();
  return stream.HasError() ? ResultCode::WERR : result;
}

ResultCode WriteStoredImageRows(VStream& stream, const Image& image, uint32_t targetDepth,
                                bool grey, RowProgress& progress, uint32_t rowBytes,
                                FailedWrite failedWrite) {
  const bool stops = failedWrite == FailedWrite::kStops;
  const auto writeRow = [&](const uint8_t* row) {
    return rowBytes == 0 || stream.Write(row, rowBytes, 1) == 1 || !stops;
  };
  // The converter may fill a row's padding, which the next row overwrites: the block has room
  // for the last row's.
  const std::optional<uint32_t> stride = core::PaddedRowBytes(image.width, targetDepth);
  // Rows of 3000 bytes go 87 to a block (262144 / 3000); a row above 256 KiB gets a block to
  // itself.
  const uint32_t rowsPerBlock = std::max<uint32_t>(1, kGatheredBytes / std::max(rowBytes, 1u));
  core::scoped_buffer<uint8_t> block;
  // A block that cannot be allocated is no failure: the rows then go out singly.
  if (stream.WholeWriteBytes() == 0 || rowBytes == 0 || !stride ||
      !block.TryReset(size_t{rowsPerBlock - 1} * rowBytes + *stride))
    return WriteImageRows(stream, image, targetDepth, grey, progress, writeRow);

  const auto writeAll = [&] {
    RowConverter converter;
    if (!PrepareImageRows(image, targetDepth, grey, converter)) return ResultCode::IERR;
    uint32_t held = 0;
    const auto writeHeld = [&] {
      const bool written = held == 0 || stream.Write(block.get(), rowBytes, held) == held;
      // Reset even after a failed write, so that under kGoesOn the next row starts at the front
      // instead of past the block's end.
      held = 0;
      return written || !stops;
    };
    const auto rows = static_cast<uint32_t>(converter.rowCount());
    for (uint32_t y = 0; y < rows; ++y) {
      if (!progress.BeforeRow(y)) {
        // Rows converted before the cancel still go to the stream.
        writeHeld();
        return ResultCode::USRA;
      }
      uint8_t* to = block.get() + size_t{held} * rowBytes;
      if (converter.ConvertInto(static_cast<int32_t>(y), to) == nullptr) {
        writeHeld();
        return ResultCode::IERR;
      }
      if (++held == rowsPerBlock && !writeHeld()) return ResultCode::WERR;
    }
    return writeHeld() ? ResultCode::RCOK : ResultCode::WERR;
  };
  return FinishImageRows(stream, progress, writeAll());
}
