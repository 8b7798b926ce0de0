/*
 * Calls the host's progress callback around a row loop; a step of 0, which a null callback forces,
 * silences every report.
 */
#include "plugin/progress.h"

#include "callbacks/pacing.h"

RowProgress::RowProgress(const LoadContext& context, int32_t width, int32_t height,
                         const char* message)
    : callback_(context.Progress),
      step_(context.Progress == nullptr
                ? 0
                : PacingStep(static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
  info_.total = static_cast<uint32_t>(height);
  info_.current = -1;
  info_.context = context.progressContext;
  info_.enabled = 1;
  info_.message.assign(message);
  if (step_ != 0) Report(-1);
}

bool RowProgress::BeforeRow(uint32_t y) {
  if (step_ == 0 || y % step_ != 0) return true;
  info_.current = static_cast<int32_t>(y + 1);
  // Only the low byte of the answer counts: 0x100 cancels, 1 goes on.
  return (callback_(&info_) & 0xFF) != 0;
}

void RowProgress::Finish() {
  if (step_ != 0) Report(-2);
}

// Drops the host's answer, so the opening and closing reports cannot cancel.
void RowProgress::Report(int32_t current) {
  info_.current = current;
  callback_(&info_);
}
