/*
 * Derives exit statuses from the platform's stop signal number, where 0 means none came.
 */
#include "host/cli/stop.h"

#include "platform/host/stop_signals.h"

namespace cli {

bool Interrupted() {
  return platform::StopSignal() != 0;
}

int StopStatus() {
  return 128 + platform::StopSignal();
}

int FailureStatus() {
  return Interrupted() ? StopStatus() : 1;
}

}  // namespace cli
