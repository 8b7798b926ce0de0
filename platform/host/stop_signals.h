// Stopping a host program from outside: SIGINT, SIGTERM and SIGHUP on POSIX systems; Ctrl-C,
// Ctrl-Break and the closing of its console on Windows. Once caught they no longer end the
// program: the first one is recorded, and a blocking system call it interrupts returns
// instead of restarting, so that the program stops at its next check and cleans up.
#ifndef VORM_PLATFORM_STOP_SIGNALS_H
#define VORM_PLATFORM_STOP_SIGNALS_H

namespace platform {

void CatchStopSignals();

// The number of the first stop signal caught (SIGINT, SIGTERM, SIGHUP; SIGBREAK for
// Ctrl-Break, SIGTERM for a closed console), or 0 while none came.
int StopSignal();

}  // namespace platform

#endif
