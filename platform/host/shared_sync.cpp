#include "platform/host/shared_sync.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#elif defined(__linux__)
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#else
#include <unistd.h>
#endif

namespace platform {

#if defined(__linux__)

namespace {

// A caller waiting for a sync that starts after its call; the waiters of one round are a list.
struct Waiter {
  int descriptor;
  dev_t device;
  Waiter* next;
  int reason = 0;  // written by the thread that synced, read once synced is seen
  bool synced = false;
};

std::mutex mutex;
std::condition_variable roundDone;
Waiter* waiting = nullptr;
bool syncing = false;

// One sync of each file system that a waiter of round is on, its outcome to every waiter there.
void SyncRound(Waiter* round) {
  for (Waiter* waiter = round; waiter != nullptr; waiter = waiter->next) {
    bool done = false;
    for (Waiter* before = round; before != waiter && !done; before = before->next)
      done = before->device == waiter->device;
    if (done) continue;
    const int reason = syncfs(waiter->descriptor) == 0 ? 0 : errno;
    for (Waiter* same = waiter; same != nullptr; same = same->next) {
      if (same->device == waiter->device) same->reason = reason;
    }
  }
}

}  // namespace

bool SyncToDisk(int descriptor, std::string* error) {
  struct stat info;
  if (fstat(descriptor, &info) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  std::unique_lock<std::mutex> lock(mutex);
  Waiter self{descriptor, info.st_dev, waiting};
  waiting = &self;
  while (!self.synced) {
    if (syncing) {
      roundDone.wait(lock);
      continue;
    }
    // This caller syncs for all who wait now; those who come meanwhile wait for the next round,
    // which starts after their writes.
    Waiter* round = waiting;
    waiting = nullptr;
    syncing = true;
    lock.unlock();
    SyncRound(round);
    lock.lock();
    for (Waiter* waiter = round; waiter != nullptr; waiter = waiter->next)
      waiter->synced = true;
    syncing = false;
    roundDone.notify_all();
  }
  if (self.reason != 0) *error = std::strerror(self.reason);
  return self.reason == 0;
}

#else

bool SyncToDisk(int descriptor, std::string* error) {
#if defined(_WIN32)
  const bool synced = _commit(descriptor) == 0;
#else
  const bool synced = fsync(descriptor) == 0;
#endif
  if (!synced) *error = std::strerror(errno);
  return synced;
}

#endif

}  // namespace platform
