// A progress bar on standard error fed by the module's Progress reports, and Ctrl-C turned into
// the cancelling answer of the next report.
#ifndef VORM_HOST_CLI_PROGRESS_BAR_H
#define VORM_HOST_CLI_PROGRESS_BAR_H

#include <string>

#include "host/host_context.h"

namespace cli {

// From now on Ctrl-C (SIGINT) does not end the program: it makes Interrupted() true, and every
// report made through a ProgressBar answers "cancel".
void CatchInterrupt();
bool Interrupted();

class ProgressBar {
 public:
  // shown: draw the bar (standard error is a terminal and --quiet was not given). The reports
  // are asked for either way, so that Ctrl-C can cancel.
  ProgressBar(host::HostContext& host, bool shown, std::string label);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  // Clears the bar's line.
  ~ProgressBar();

 private:
  bool Report(const ProgressInfo& info);

  bool shown_;
  bool drawn_ = false;
  std::string label_;
  int lastPercent_ = -1;
};

// Whether bars should be drawn: standard error is a terminal and quiet is not asked.
bool BarsWanted(bool quiet);

}  // namespace cli

#endif
