#include "host/cli/progress_bar.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include "platform/terminal.h"

namespace cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
}

constexpr int kBarWidth = 30;

}  // namespace

void CatchInterrupt() {
  std::signal(SIGINT, OnInterrupt);
}

bool Interrupted() {
  return interrupted != 0;
}

bool BarsWanted(bool quiet) {
  return !quiet && platform::IsTerminal(stderr);
}

ProgressBar::ProgressBar(host::HostContext& host, bool shown, std::string label)
    : shown_(shown), label_(std::move(label)) {
  host.EnableProgress(false);
  host.OnReport([this](const ProgressInfo& info) { return Report(info); });
}

ProgressBar::~ProgressBar() {
  if (drawn_) std::fprintf(stderr, "\r\033[K");
}

bool ProgressBar::Report(const ProgressInfo& info) {
  if (shown_ && info.current >= 1 && info.total != 0) {
    // Colour reduction counts past its total once; the bar stops at full.
    int percent = static_cast<int>(100.0 * (info.current - 1) / info.total);
    percent = percent > 100 ? 100 : percent;
    if (percent != lastPercent_) {
      int filled = percent * kBarWidth / 100;
      std::fprintf(stderr, "\r%s %s [%.*s%*s] %3d%%", label_.c_str(), info.message.c_str(), filled,
                   "##############################", kBarWidth - filled, "", percent);
      std::fflush(stderr);
      lastPercent_ = percent;
      drawn_ = true;
    }
  }
  return !Interrupted();
}

}  // namespace cli
