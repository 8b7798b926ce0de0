// Progress of the row-by-row operations: the reports around a row loop, paced by the rule of
// callbacks/pacing.h.
#ifndef VORM_PLUGIN_PROGRESS_H
#define VORM_PLUGIN_PROGRESS_H

#include <cstdint>

#include "boundary/load_context.h"

// The reports of one row loop over an image of width x height pixels: -1 before the first row,
// y + 1 before every step-th row, -2 after the loop (the row loops say when). Nothing is
// reported when the context has no Progress callback or the image is small.
class RowProgress {
 public:
  // Builds the record (total = height) and makes the first report.
  RowProgress(const LoadContext& context, int32_t width, int32_t height, const char* message);
  RowProgress(const RowProgress&) = delete;
  RowProgress& operator=(const RowProgress&) = delete;

  // Before row y: false when the host's answer cancels.
  bool BeforeRow(uint32_t y);
  // The closing report.
  void Finish();

 private:
  void Report(int32_t current);

  ProgressFn callback_;
  uint32_t step_;
  ProgressInfo info_;
};

#endif
