// The row loops of the flows: the rows of a file read into an image or a thumbnail, and the rows
// of an image written into a file, each row after its progress report. What one row takes is
// the flow's; how the rows begin and end, with their reports and results, is here.
#ifndef VORM_PLUGIN_ROW_LOOPS_H
#define VORM_PLUGIN_ROW_LOOPS_H

#include <cstdint>

#include "boundary/codes.h"
#include "boundary/image.h"
#include "core/vstream.h"
#include "image/row_converter.h"
#include "plugin/image_rows.h"
#include "plugin/progress.h"

// What reading one row came to.
enum class RowRead {
  kNext,      // the row was read, or passed over: on to the next
  kDataEnds,  // the data holds no more rows: they end here, 'BADI' when this is the first
  kBad,       // bad data: 'BADI' at once, without the closing report
};

// Rows 0 to rows - 1, each read by read(y) after its report: 'RCOK', 'USRA' when the host
// cancels, 'BADI' as read says. The closing report follows the rows, after a cancel too.
template <typename ReadRow>
ResultCode ReadImageRows(RowProgress& progress, int32_t rows, ReadRow read) {
  ResultCode result = ResultCode::RCOK;
  for (int32_t y = 0; y < rows; ++y) {
    if (!progress.BeforeRow(static_cast<uint32_t>(y))) {
      result = ResultCode::USRA;
      break;
    }
    const RowRead row = read(y);
    if (row == RowRead::kBad) return ResultCode::BADI;
    if (row == RowRead::kDataEnds) {
      if (y == 0) result = ResultCode::BADI;
      break;
    }
  }
  progress.Finish();
  return result;
}

// Where the converted rows of a save go, one after another.
class RowSink {
 public:
  // Where the next row is converted, with room for the converter's padded row; null for the
  // converter's own row.
  virtual uint8_t* Place() { return nullptr; }
  // Stores a converted row; false when it could not, which ends the rows with 'WERR'.
  virtual bool Take(const uint8_t* row) = 0;
  // Stores what is still held once the rows end, whatever ended them; false when it could not.
  virtual bool End() { return true; }

 protected:
  ~RowSink() = default;
};

// Every row of the image converted to targetDepth bits (none when it has no pixels), each
// after its report handed to sink, then the stream flushed, since buffered bytes meet a full
// disk only when they leave: 'RCOK', 'IERR' when the rows cannot be converted, 'USRA' when the
// host cancels, 'WERR' when a row was not stored or the stream reports an error. The closing
// report follows the rows whatever the result.
ResultCode WriteImageRows(VStream& stream, const Image& image, uint32_t targetDepth, bool grey,
                          RowProgress& progress, RowSink& sink);

// Whether the rows stop at the first write that fails, or go on as the other writers of the
// format do.
enum class FailedWrite {
  kStops,  // 'WERR' at once
  kGoesOn  // the rows go on; the stream's error flag makes the result 'WERR' at the end
};

// WriteImageRows for rows stored as they stand, the first rowBytes bytes of each converted
// row. On a stream that takes large writes past its buffer, the rows are converted straight
// into a block of whole rows, each still after its report, and a block goes out in one Write
// when it is full, when the rows end or are cancelled, or before 'IERR'; elsewhere each row
// goes out in a Write of its own.
ResultCode WriteStoredImageRows(VStream& stream, const Image& image, uint32_t targetDepth,
                                bool grey, RowProgress& progress, uint32_t rowBytes,
                                FailedWrite failedWrite);

#endif
