#include "host/cli/progress_bar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "host/cli/stop.h"
#include "platform/host/terminal.h"

namespace cli {

namespace {

constexpr int kBarWidth = 30;
// A terminal slow to draw would slow the work if every change were drawn: at most ten
// drawings a second, besides the first and the last of each step.
constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

bool BarsWanted(bool quiet) {
  return !quiet && platform::IsTerminal(stderr);
}

ProgressBar::ProgressBar(bool shown, std::string label) : shown_(shown), label_(std::move(label)) {}

ProgressBar::ProgressBar(host::HostContext& host, bool shown, std::string label)
    : ProgressBar(shown, std::move(label)) {
  host.EnableProgress(false);
  // The callback holds this, so the bar must outlive the module calls made through host.
  host.OnReport([this](const ProgressInfo& info) { return Report(info); });
}

ProgressBar::~ProgressBar() {
  if (drawn_) std::fprintf(stderr, "\r\033[K");
}

bool ProgressBar::Show(const std::string& message, int64_t done, int64_t total) {
  if (!shown_) return !Interrupted();
  const bool fresh = message != message_;
  if (fresh) {
    message_ = message;
    lastPercent_ = -1;
  }
  // Colour reduction counts past its total; the bar stops at full.
  const int percent =
      total <= 0 ? 100 : static_cast<int>(std::clamp<int64_t>(100 * done / total, 0, 100));
  const auto now = std::chrono::steady_clock::now();
  const bool due = fresh || percent == 100 || now - lastDrawn_ >= kRedrawInterval;
  if (percent != lastPercent_ && due) {
    const int filled = percent * kBarWidth / 100;
    std::fprintf(stderr, "\r%s%s %s [%.*s%*s] %3d%%", fresh && drawn_ ? "\033[K" : "",
                 label_.c_str(), message_.c_str(), filled, "##############################",
                 kBarWidth - filled, "", percent);
    std::fflush(stderr);
    lastPercent_ = percent;
    lastDrawn_ = now;
    drawn_ = true;
  }
  return !Interrupted();
}

bool ProgressBar::Report(const ProgressInfo& info) {
  // current: -1 before the work, step + 1 before each step, -2 after it.
  const int64_t total = info.total;
  const int64_t done = info.current == -2 ? total : info.current >= 1 ? info.current - 1 : 0;
  reportedDone_ = done;
  return Show(info.message.c_str(), done, total);
}

}  // namespace cli
