// Stop signals as vorm-host sees them (platform/host/stop_signals.h): once one came, every progress
// report answers "cancel", every loop of the host's own ends, the new output is removed, and
// the program exits with 128 + the signal's number.
#ifndef VORM_HOST_CLI_STOP_H
#define VORM_HOST_CLI_STOP_H

namespace cli {

bool Interrupted();

// 128 + the number of the stop signal that came.
int StopStatus();

// The exit status of a file that failed: StopStatus() when a stop signal ended its work, 1
// otherwise.
int FailureStatus();

}  // namespace cli

#endif
