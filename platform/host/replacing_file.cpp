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

#include "platform/host/file_access.h"
#include "platform/host/shared_sync.h"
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

// "DIR/" for target DIR/NAME, "" for NAME.
std::string FolderPart(const std::string& target) {
  const size_t slash = target.find_last_of(kSeparators);
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

// "DIR/.NAME." for target DIR/NAME.
std::string NewFilePrefix(const std::string& target) {
  const std::string folder = FolderPart(target);
  return folder + "." + target.substr(folder.size()) + ".";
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

// Written through: the move is on disk when it returns, so the folder needs no sync of its own.
bool RenameOver(const std::string& from, const std::string& to, std::string* error) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *error = LastErrorText();
  return false;
}

bool SyncFolderAt(const std::string&, std::string*) {
  return true;
}

int CloseDescriptor(int descriptor) {
  return _close(descriptor);
}

#else

// The mode and owner of the target where there is one; a new target keeps 0666 less the umask.
void TakeOwnerAndMode(int descriptor, const std::string& target) {
  struct stat old;
  if (stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  // Only a privileged user can give a file to someone else; the file then stays this user's,
  // without the set-user and set-group bits.
  const bool sameOwner = fchown(descriptor, old.st_uid, old.st_gid) == 0;
  fchmod(descriptor, old.st_mode & (sameOwner ? 07777 : 0777));
}

int CreateExclusive(const std::string& path, const std::string& target) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor >= 0) TakeOwnerAndMode(descriptor, target);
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

bool RenameOver(const std::string& from, const std::string& to, std::string* error) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

// The folder's entry of the new file reaches the disk too (folder as FolderPart gives it), so
// that a finished file survives a power cut. A folder this user may not read cannot be synced,
// and is not.
bool SyncFolderAt(const std::string& folder, std::string* error) {
  const int descriptor =
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return true;
  const bool synced = SyncFolder(descriptor, error);
  close(descriptor);
  return synced;
}

int CloseDescriptor(int descriptor) {
  return close(descriptor);
}

#endif

}  // namespace

ReplacingFile::~ReplacingFile() {
  Discard();
}

bool ReplacingFile::Create(const std::string& target, std::string* error) {
  Discard();
  if (!ResolveLinks(target, &target_, error)) return false;
  int reason = 0;
#if defined(O_TMPFILE)
  if (CreateUnnamed(&reason)) return true;
#endif
  if (reason == 0 && CreateNamed(&reason)) return true;
  *error = std::strerror(reason);
  return false;
}

#if defined(O_TMPFILE)

// An unnamed file in the target's folder, which writers open through /proc. False with *reason
// left 0 where the file system or /proc has none, so that a named file is made instead.
bool ReplacingFile::CreateUnnamed(int* reason) {
  const std::string folder = FolderPart(target_);
  std::string path = "/proc/self/fd/" + std::to_string(1 << 30);  // room for any descriptor
  const int descriptor =
      open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) *reason = errno;
    return false;
  }
  descriptor_ = descriptor;
  path.replace(path.rfind('/') + 1, std::string::npos, std::to_string(descriptor));
  if (access(path.c_str(), W_OK) != 0) {
    Discard();
    return false;
  }
  path_.swap(path);
  TakeOwnerAndMode(descriptor_, target_);
  return true;
}

// A new target gets the file's name at once; an existing one is replaced through a temporary
// name, as a link never replaces a file.
bool ReplacingFile::PlaceUnnamed(std::string* error) {
  if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    path_.clear();
    return true;
  }
  int reason = errno;
  const std::string prefix = NewFilePrefix(target_);
  for (int attempt = 0; reason == EEXIST && attempt < 100; ++attempt) {
    // The name is made before the link, so that a link made is never lost.
    std::string name = prefix + UniqueSuffix();
    if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      path_.swap(name);
      named_ = true;
      forcedStopTicket_ = RemoveOnForcedStop(path_.c_str());
      return Place(error);
    }
    reason = errno;
  }
  *error = std::strerror(reason);
  return false;
}

#endif

// "DIR/.NAME.XXXXXX", made exclusively.
bool ReplacingFile::CreateNamed(int* reason) {
  const std::string prefix = NewFilePrefix(target_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The name is recorded before the file is made, so that nothing between the two can lose
    // the file.
    std::string name = prefix + UniqueSuffix();
    path_.swap(name);
    descriptor_ = CreateExclusive(path_, target_);
    if (descriptor_ >= 0) {
      named_ = true;
      forcedStopTicket_ = RemoveOnForcedStop(path_.c_str());
      return true;
    }
    *reason = errno;
    path_.clear();
    if (*reason != EEXIST) return false;
  }
  return false;
}

bool ReplacingFile::Write(const void* data, size_t size, std::string* error) {
  // A write cut short (the disk filled up) goes on with the rest, whose write tells why.
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const long written = WriteSome(descriptor_, bytes, size, error);
    if (written < 0) return false;
    // Nothing taken and no reason given: trying again would never end.
    if (written == 0) {
      *error = "the system wrote nothing and gave no reason";
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool ReplacingFile::CloseFile(std::string* error) {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (CloseDescriptor(descriptor) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

// Windows renames only a closed file; a link or a rename on POSIX needs none.
bool ReplacingFile::Place(std::string* error) {
#if defined(O_TMPFILE)
  if (!named_) return PlaceUnnamed(error);
#endif
  if (!CloseFile(error) || !RenameOver(path_, target_, error)) return false;
  path_.clear();
  named_ = false;
  return true;
}

bool ReplacingFile::Commit(std::string* error, bool sync) {
  // Made first: nothing that can throw runs once the file is in place.
  const std::string folder = FolderPart(target_);
  const bool placed = (!sync || SyncToDisk(descriptor_, error)) && Place(error);
  Discard();
  return placed && (!sync || SyncFolderAt(folder, error));
}

void ReplacingFile::Discard() {
  if (descriptor_ >= 0) CloseDescriptor(descriptor_);
  descriptor_ = -1;
  if (named_) std::remove(path_.c_str());
  named_ = false;
  path_.clear();
  ForgetOnForcedStop(forcedStopTicket_);
  forcedStopTicket_ = -1;
}

}  // namespace platform
