#include "platform/host/stop_signals.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace platform {

namespace {

// Set from a signal handler (or, on Windows, the console's handler thread) and read by every
// thread of the program.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "safe to set from a signal handler");

void Record(int signal) {
  int none = 0;
  caught.compare_exchange_strong(none, signal);
}

#if defined(_WIN32)

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    Record(event == CTRL_C_EVENT ? SIGINT : SIGBREAK);
    return TRUE;
  }
  // A closed console, a logoff or a shutdown end the process as soon as this returns: wait
  // here while the program cleans up and exits.
  Record(SIGTERM);
  Sleep(INFINITE);
  return TRUE;
}

#else

extern "C" void OnStopSignal(int signal) {
  Record(signal);
}

#endif

}  // namespace

void CatchStopSignals() {
#if defined(_WIN32)
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read blocked on a pipe returns with EINTR
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal, &action, nullptr);
#endif
}

int StopSignal() {
  return caught.load();
}

}  // namespace platform
