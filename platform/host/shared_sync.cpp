#include "platform/host/shared_sync.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#if defined(__linux__)
#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#endif

namespace platform {

#if defined(__linux__)

namespace {

// A caller waiting for a sync of its folder that starts after its call; the waiters of one
// round are a list.
struct Waiter {
  int descriptor;
  dev_t device;
  ino_t inode;
  Waiter* next;
  int reason = 0;  // written by the thread that synced, read once synced is seen
  bool synced = false;
};

std::mutex mutex;
std::condition_variable roundDone;
Waiter* waiting = nullptr;
bool syncing = false;

bool SameFolder(const Waiter& a, const Waiter& b) {
  return a.device == b.device && a.inode == b.inode;
}

// One sync of each folder that a waiter of round waits for, its outcome to all its waiters.
void SyncRound(Waiter* round) {
  for (Waiter* waiter = round; waiter != nullptr; waiter = waiter->next) {
    bool done = false;
    for (Waiter* before = round; before != waiter && !done; before = before->next)
      done = SameFolder(*before, *waiter);
    if (done) continue;
    const int reason = fsync(waiter->descriptor) == 0 ? 0 : errno;
    for (Waiter* same = waiter; same != nullptr; same = same->next) {
      if (SameFolder(*same, *waiter)) same->reason = reason;
    }
  }
}

}  // namespace

bool SyncFolder(int descriptor, std::string* error) {
  struct stat info;
  if (fstat(descriptor, &info) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  std::unique_lock<std::mutex> lock(mutex);
  Waiter self{descriptor, info.st_dev, info.st_ino, waiting};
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

#endif

bool SyncToDisk(int descriptor, std::string* error) {
#if defined(_WIN32)
  const bool synced = _commit(descriptor) == 0;
#else
  const bool synced = fsync(descriptor) == 0;
#endif
  if (!synced) *error = std::strerror(errno);
  return synced;
}

#if !defined(__linux__) && !defined(_WIN32)

bool SyncFolder(int descriptor, std::string* error) {
  return SyncToDisk(descriptor, error);
}

#endif

}  // namespace platform
