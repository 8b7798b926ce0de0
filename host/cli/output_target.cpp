/*
 * Sends a verb's output one of three ways, chosen once by Open: to standard output, straight to a
 * device or pipe, or into a new file that Commit puts in OUT's place. Open must come first,
 * because replacing_, path_ and standardOutput_ steer the other methods.
 */
#include "host/cli/output_target.h"

#include <cerrno>
#include <cstring>

#include "platform/host/file_access.h"

namespace cli {

bool OutputTarget::Open(const std::string& out, bool sync, std::string* error) {
  sync_ = sync;
  if (out == "-") {
    standardOutput_ = true;
    platform::SetBinaryMode(stdout);
    return true;
  }
  switch (platform::KindOf(out, error)) {
    case platform::PathKind::kUnknown:
      return false;
    case platform::PathKind::kDirectory:
      *error = std::strerror(EISDIR);
      return false;
    case platform::PathKind::kOther:
      path_ = out;
      return platform::MayWrite(out, error);
    case platform::PathKind::kRegular:
      // Asked of the old file itself, since the data goes to another file and writing that would
      // not show that OUT is protected.
      if (!platform::MayWrite(out, error)) return false;
      break;
    case platform::PathKind::kMissing:
      break;
  }
  if (!file_.Create(out, error)) return false;
  replacing_ = true;
  path_ = file_.path();
  return true;
}

std::FILE* OutputTarget::OpenStream(std::string* error) {
  if (standardOutput_) return stdout;
  std::FILE* stream = std::fopen(path_.c_str(), "wb");
  if (stream == nullptr) *error = std::strerror(errno);
  return stream;
}

bool OutputTarget::CloseStream(std::FILE* stream, std::string* error) {
  // Buffered bytes may fail to reach the disk or pipe only here, so this result counts as much as
  // that of the writes.
  if (stream == stdout ? std::fflush(stream) == 0 : std::fclose(stream) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

bool OutputTarget::Write(const void* data, size_t size, std::string* error) {
  if (replacing_) return file_.Write(data, size, error);
  std::FILE* stream = OpenStream(error);
  if (stream == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, stream) == size;
  if (!written) *error = std::strerror(errno);
  // Kept apart so that a failed close does not hide the reason of an earlier failed write.
  std::string closeError;
  const bool closed = CloseStream(stream, &closeError);
  if (written && !closed) *error = closeError;
  return written && closed;
}

bool OutputTarget::Commit(std::string* error) {
  return !replacing_ || file_.Commit(error, sync_);
}

}  // namespace cli
