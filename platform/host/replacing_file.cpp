#include "platform/host/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "platform/host/stop_signals.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

#if defined(_WIN32)
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// Six letters or digits, different for every call: names a new file beside the target.
std::string UniqueSuffix() {
  static std::atomic<unsigned> calls{0};
  static thread_local std::mt19937 random(
      std::random_device{}() ^
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (calls++ * 2654435761u));
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, ' ');
  for (char& c : suffix)
    c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// "DIR/.NAME." for target DIR/NAME.
std::string NewFilePrefix(const std::string& target) {
  size_t slash = target.find_last_of(kSeparators);
  if (slash == std::string::npos) return "." + target + ".";
  return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".";
}

#if defined(_WIN32)

std::string LastErrorText() {
  char text[256];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           GetLastError(), 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.'))
    --n;
  return std::string(text, n);
}

int CreateExclusive(const std::string& path, const std::string&) {
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
}

// Some of size bytes written: how many, or -1 with the system's reason. The system's call, not
// the run-time's _write: the reason must come from the write that failed.
long WriteSome(int descriptor, const unsigned char* bytes, size_t size, std::string* error) {
  DWORD written = 0;
  const DWORD chunk = size > (1u << 30) ? 1u << 30 : static_cast<DWORD>(size);
  if (WriteFile(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), bytes, chunk, &written,
                nullptr)) {
    return static_cast<long>(written);
  }
  *error = LastErrorText();
  return -1;
}

bool FlushAndClose(int descriptor) {
  bool flushed = _commit(descriptor) == 0;
  return _close(descriptor) == 0 && flushed;
}

bool RenameOver(const std::string& from, const std::string& to, std::string* error) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *error = LastErrorText();
  return false;
}

void CloseQuietly(int descriptor) {
  _close(descriptor);
}

#else

// With the mode and owner of the target where there is one; a new target gets 0666 less the
// umask.
int CreateExclusive(const std::string& path, const std::string& target) {
  int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  struct stat old;
  if (descriptor >= 0 && stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // Only a privileged user can give a file to someone else; the file then stays this
    // user's, without the set-user and set-group bits.
    const bool sameOwner = fchown(descriptor, old.st_uid, old.st_gid) == 0;
    fchmod(descriptor, old.st_mode & (sameOwner ? 07777 : 0777));
  }
  return descriptor;
}

long WriteSome(int descriptor, const unsigned char* bytes, size_t size, std::string* error) {
  ssize_t written;
  do {
    written = write(descriptor, bytes, size > (1u << 30) ? 1u << 30 : size);
  } while (written < 0 && errno == EINTR && StopSignal() == 0);
  if (written < 0) *error = std::strerror(errno);
  return static_cast<long>(written);
}

bool FlushAndClose(int descriptor) {
  bool flushed = fsync(descriptor) == 0;
  return close(descriptor) == 0 && flushed;
}

bool RenameOver(const std::string& from, const std::string& to, std::string* error) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

void CloseQuietly(int descriptor) {
  close(descriptor);
}

#endif

}  // namespace

ReplacingFile::~ReplacingFile() {
  Discard();
}

bool ReplacingFile::Create(const std::string& target, std::string* error) {
  Discard();
  const std::string prefix = NewFilePrefix(target);
  // Copied before the file is made: nothing that can throw comes between its making and its
  // record in path_.
  target_ = target;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = prefix + UniqueSuffix();
    descriptor_ = CreateExclusive(path, target);
    if (descriptor_ >= 0) {
      path_ = std::move(path);
      forcedStopTicket_ = RemoveOnForcedStop(path_.c_str());
      return true;
    }
    if (errno != EEXIST) break;
  }
  *error = std::strerror(errno);
  return false;
}

bool ReplacingFile::Write(const void* data, size_t size, std::string* error) {
  // A write cut short (the disk filled up) goes on with the rest, whose write tells why.
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const long written = WriteSome(descriptor_, bytes, size, error);
    if (written < 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool ReplacingFile::Close(std::string* error) {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (FlushAndClose(descriptor)) return true;
  *error = std::strerror(errno);
  return false;
}

bool ReplacingFile::Commit(std::string* error) {
  bool committed = Close(error) && RenameOver(path_, target_, error);
  if (committed) path_.clear();
  Discard();
  return committed;
}

void ReplacingFile::Discard() {
  if (descriptor_ >= 0) CloseQuietly(descriptor_);
  descriptor_ = -1;
  if (!path_.empty()) std::remove(path_.c_str());
  path_.clear();
  ForgetOnForcedStop(forcedStopTicket_);
  forcedStopTicket_ = -1;
}

}  // namespace platform
