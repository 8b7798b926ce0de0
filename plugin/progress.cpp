#include "plugin/progress.h"

#include <cmath>

uint32_t PacingDivisor(uint32_t width, uint32_t height) {
  uint32_t area = width * height;
  if (area < 90000) return 0;
  double s = std::sqrt(static_cast<double>(area - 90000)) * 0.009;
  return s < 2 ? 0 : static_cast<uint32_t>(s);
}

uint32_t PacingStep(uint32_t width, uint32_t height) {
  uint32_t s = PacingDivisor(width, height);
  if (s == 0 || width == 0) return 0;
  return width * height / s / width;
}

RowProgress::RowProgress(const LoadContext& context, uint32_t width, uint32_t height, uint32_t rows,
                         const char* message)
    : callback_(context.Progress),
      step_(context.Progress == nullptr ? 0 : PacingStep(width, height)) {
  info_.total = rows;
  info_.current = -1;
  info_.context = context.progressContext;
  info_.enabled = 1;
  info_.message.assign(message);
  if (step_ != 0) Report(-1);
}

bool RowProgress::BeforeRow(uint32_t y) {
  if (step_ == 0 || y % step_ != 0) return true;
  info_.current = static_cast<int32_t>(y + 1);
  return (callback_(&info_) & 0xFF) != 0;
}

void RowProgress::Finish() {
  if (step_ != 0) Report(-2);
}

void RowProgress::Report(int32_t current) {
  info_.current = current;
  callback_(&info_);
}
