// Progress of the row-by-row operations: the reports around a row loop, paced by the rule of
// boundary/pacing.h.
#ifndef VORM_PLUGIN_PROGRESS_H
#define VORM_PLUGIN_PROGRESS_H

#include <cstdint>

#include "boundary/load_context.h"

// The reports of one row loop: -1 before the first row, y + 1 before every step-th row, -2
// after the loop (also after a cancel, not after another failure). Nothing is reported when
// the context has no Progress callback or the image is small.
class RowProgress {
 public:
  // Builds the record (total = rows) and makes the first report.
  RowProgress(const LoadContext& context, uint32_t width, uint32_t height, uint32_t rows,
              const char* message);
  RowProgress(const RowProgress&) = delete;
  RowProgress& operator=(const RowProgress&) = delete;

  // Before row y: false when the host's answer cancels.
  bool BeforeRow(uint32_t y);
  // The closing report.
  void Finish();

  uint32_t step() const { return step_; }

 private:
  void Report(int32_t current);

  ProgressFn callback_;
  uint32_t step_;
  ProgressInfo info_;
};

#endif
