#include "host/cli/progress_bar.h"

#include <algorithm>
#include <cstdio>

#include "host/cli/stop.h"
#include "platform/host/terminal.h"

namespace cli {

namespace {

constexpr int kBarWidth = 30;

}  // namespace

bool BarsWanted(bool quiet) {
  return !quiet && platform::IsTerminal(stderr);
}

ProgressBar::ProgressBar(bool shown, std::string label) : shown_(shown), label_(std::move(label)) {}

ProgressBar::ProgressBar(host::HostContext& host, bool shown, std::string label)
    : ProgressBar(shown, std::move(label)) {
  host.EnableProgress(false);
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
  if (percent != lastPercent_) {
    const int filled = percent * kBarWidth / 100;
    std::fprintf(stderr, "\r%s%s %s [%.*s%*s] %3d%%", fresh && drawn_ ? "\033[K" : "",
                 label_.c_str(), message_.c_str(), filled, "##############################",
                 kBarWidth - filled, "", percent);
    std::fflush(stderr);
    lastPercent_ = percent;
    drawn_ = true;
  }
  return !Interrupted();
}

bool ProgressBar::Report(const ProgressInfo& info) {
  // current: -1 before the work, step + 1 before each step, -2 after it.
  const int64_t total = info.total;
  const int64_t done = info.current == -2 ? total : info.current >= 1 ? info.current - 1 : 0;
  return Show(info.message.c_str(), done, total);
}

}  // namespace cli
