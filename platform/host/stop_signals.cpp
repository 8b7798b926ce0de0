#include "platform/host/stop_signals.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <initializer_list>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

// Set from a signal handler (or, on Windows, the console's handler thread) and read by every
// thread of the program.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "safe to set from a signal handler");

// True for the first stop signal, false for any after it.
bool Record(int signal) {
  int none = 0;
  return caught.compare_exchange_strong(none, signal);
}

// The unfinished files a forced stop removes: fixed places, so that a signal handler can read
// them without locks or allocation. A place is filled and emptied only by its owner; a forced
// stop takes each held place for good before it reads the path, so no path changes under it.
enum PlaceState : int { kFree, kFilling, kHeld, kRemoving };

struct Place {
  std::atomic<int> state{kFree};
  char path[1024];
};

Place places[128];

#if defined(_WIN32)

void Remove(const char* path) {
  DeleteFileA(path);
}

void End(int status) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
}

#else

void Remove(const char* path) {
  unlink(path);
}

void End(int status) {
  _exit(status);
}

#endif

// Ends the program at once, without its own clean-up, which may be what hangs: only the
// registered files are removed.
void ForcedStop(int signal) {
  for (Place& place : places) {
    int held = kHeld;
    if (place.state.compare_exchange_strong(held, kRemoving)) Remove(place.path);
  }
  End(128 + signal);
}

#if defined(_WIN32)

// What a closed console, a log-off or a shutdown leaves the program before its files go: the
// system ends the process about five seconds after the event.
constexpr DWORD kCleanUpMilliseconds = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    const int signal = event == CTRL_C_EVENT ? SIGINT : SIGBREAK;
    if (!Record(signal)) ForcedStop(signal);
    return TRUE;
  }
  // The process ends as soon as this returns: wait here while the program cleans up and
  // exits, and end it before the system does.
  Record(SIGTERM);
  Sleep(kCleanUpMilliseconds);
  ForcedStop(SIGTERM);
  return TRUE;
}

#else

extern "C" void OnStopSignal(int signal) {
  if (!Record(signal)) ForcedStop(signal);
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

int RemoveOnForcedStop(const char* path) {
  const size_t length = std::strlen(path);
  if (length >= sizeof places[0].path) return -1;
  for (int ticket = 0; ticket < static_cast<int>(sizeof places / sizeof places[0]); ++ticket) {
    Place& place = places[ticket];
    int free = kFree;
    if (!place.state.compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(place.path, path, length + 1);
    place.state.store(kHeld);
    return ticket;
  }
  return -1;
}

void ForgetOnForcedStop(int ticket) {
  if (ticket < 0) return;
  // A place that a forced stop took stays its own.
  int held = kHeld;
  places[ticket].state.compare_exchange_strong(held, kFree);
}

}  // namespace platform
