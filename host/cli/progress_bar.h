// A progress bar on standard error, fed by the module's Progress reports and by the host's own
// work (PNG encoding). Reports through it answer "cancel" once a stop signal came.
#ifndef VORM_HOST_CLI_PROGRESS_BAR_H
#define VORM_HOST_CLI_PROGRESS_BAR_H

#include <chrono>
#include <cstdint>
#include <string>

#include "host/host_context.h"

namespace cli {

class ProgressBar {
 public:
  // shown: draw the bar (see BarsWanted); label names the file.
  ProgressBar(bool shown, std::string label);
  // The same, following the reports of the module's calls made through host. The reports are
  // asked for even when the bar is not shown, so that a stop signal can cancel.
  ProgressBar(host::HostContext& host, bool shown, std::string label);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  // Clears the bar's line.
  ~ProgressBar();

  // done of total steps of the work that message names; total when it is finished. A new
  // message starts on a cleared line; between a step's first and last drawings, at most ten
  // a second. False once a stop signal came.
  bool Show(const std::string& message, int64_t done, int64_t total);

  // Steps done by the last of the module's reports: rows, for loads and thumbnails.
  int64_t reportedDone() const { return reportedDone_; }

 private:
  bool Report(const ProgressInfo& info);

  bool shown_;
  bool drawn_ = false;
  std::string label_;
  std::string message_;
  int lastPercent_ = -1;
  std::chrono::steady_clock::time_point lastDrawn_;
  int64_t reportedDone_ = 0;
};

// Whether bars should be drawn: standard error is a terminal and quiet is not asked.
bool BarsWanted(bool quiet);

}  // namespace cli

#endif
