// Stopping a host program from outside: SIGINT, SIGTERM and SIGHUP on POSIX systems; Ctrl-C,
// Ctrl-Break, the closing of its console, log-off and shutdown on Windows. Once caught, the
// first one no longer ends the program: it is recorded, and a blocking system call it
// interrupts returns instead of restarting, so that the program stops at its next check and
// cleans up. A second one ends the program at once with 128 + its number, as most tools do,
// after removing the unfinished files registered below; so does a closed console, log-off or
// shutdown that the program has not answered within the few seconds Windows allows.
#ifndef VORM_PLATFORM_STOP_SIGNALS_H
#define VORM_PLATFORM_STOP_SIGNALS_H

namespace platform {

void CatchStopSignals();

// The number of the first stop signal caught (SIGINT, SIGTERM, SIGHUP; SIGBREAK for
// Ctrl-Break, SIGTERM for a closed console, log-off or shutdown), or 0 while none came.
int StopSignal();

// Registers an unfinished file for removal by a stop that ends the program at once. Answers a
// ticket for ForgetOnForcedStop, or -1 when the file cannot be registered (every place taken,
// or a path too long); it is then left to the program's own clean-up. On Windows a file held
// open cannot be removed: the program's own clean-up is its only way.
int RemoveOnForcedStop(const char* path);
// The file of ticket is whole or removed: a forced stop leaves it alone. Ticket -1 is ignored.
void ForgetOnForcedStop(int ticket);

}  // namespace platform

#endif
