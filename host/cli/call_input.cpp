#include "host/cli/call_input.h"

#include <cerrno>
#include <cstring>

#include "host/cli/batch.h"
#include "host/cli/picture_extent.h"
#include "host/cli/stop.h"
#include "host/format_choice.h"
#include "platform/file_status.h"
#include "platform/host/file_access.h"

namespace cli {

namespace {

// Enough for any header but one of long comments (whose picture is then read whole).
constexpr size_t kHeadBytes = 4096;
// The most a memory block can pass: its size is 32 bits, and a 32-bit process holds no more
// than 2 GiB in one piece.
constexpr uint64_t kMemoryLimit = sizeof(size_t) == 4 ? uint64_t{1} << 31 : UINT32_MAX;

std::string TooLargeForMemory(uint64_t needed) {
  return "too large to pass through memory: needs " + std::to_string(needed) +
         " bytes, more than the " + std::to_string(kMemoryLimit) + " this build can pass";
}

}  // namespace

CallInput::~CallInput() {
  if (file_ != nullptr && file_ != stdin) std::fclose(file_);
}

bool CallInput::Open(const std::string& in, std::string* error) {
  file_ = in == "-" ? stdin : std::fopen(in.c_str(), "rb");
  if (file_ == nullptr) {
    *error = Interrupted() ? "interrupted" : std::strerror(errno);
    return false;
  }
  if (file_ == stdin) platform::SetBinaryMode(stdin);
  platform::FileStatus status;
  // A file of known length is read into one block, never copied as it grows.
  if (platform::StatOpenFile(file_, &status)) {
    length_ = status.length;
    if (status.length < kMemoryLimit) bytes_.reserve(static_cast<size_t>(status.length));
  }
  return true;
}

// Reads on until bytes_ holds limit bytes or the input ends, however slowly a pipe delivers
// it; a stop signal ends the wait (reads are not restarted after a signal).
bool CallInput::ReadUpTo(uint64_t limit, std::string* error) {
  constexpr size_t kChunk = size_t{1} << 20;
  while (!ended_ && bytes_.size() < limit && !Interrupted()) {
    const size_t used = bytes_.size();
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(kChunk, limit - used));
    bytes_.resize(used + chunk);
    // A short read sets errno only when it failed: cleared, so that no older reason shows.
    errno = 0;
    const size_t got = std::fread(bytes_.data() + used, 1, chunk, file_);
    bytes_.resize(used + got);
    if (got == chunk) continue;
    ended_ = std::feof(file_) != 0;
    if (ended_) break;
    if (errno != EINTR) {
      *error = errno != 0 ? std::strerror(errno) : "read error";
      return false;
    }
    std::clearerr(file_);
  }
  if (Interrupted()) *error = "interrupted";
  return !Interrupted();
}

// Whether the picture's pixels fit the host's buffer, as far as its header or layout tells.
bool CallInput::FitsPixelBuffer(const pix::RAWLoadDesc* layout, std::string* error) const {
  std::optional<LoadedSize> size;
  if (head_) size = LoadedSizeOf(*head_);
  if (layout != nullptr) size = LoadedSizeOf(*layout, *layout);
  std::optional<std::string> reason = size ? TooLargeReason(*size) : std::nullopt;
  if (reason) *error = *reason;
  return !reason;
}

// Of a stream, the picture alone when its header tells how long that is; else all of it,
// refused at once when its length is known to be too large.
bool CallInput::ReadForMemory(bool regular, const std::optional<RowExtent>& extent,
                              std::string* error) {
  const uint64_t needed = !regular && extent ? extent->Total() : kMemoryLimit + 1;
  const uint64_t known = regular ? length_ : extent ? needed : 0;
  if (known > kMemoryLimit) {
    *error = TooLargeForMemory(known);
    return false;
  }
  // A stream of known length is read into one block, never copied as it grows.
  if (!regular && extent) bytes_.reserve(static_cast<size_t>(needed));
  if (!ReadUpTo(needed, error)) return false;
  if (bytes_.size() > kMemoryLimit) {
    *error =
        "too large to pass through memory (" + std::to_string(kMemoryLimit) + " bytes at most)";
    return false;
  }
  return true;
}

// The format from the first bytes (bytes_), the name and the user's --raw.
bool CallInput::Choose(const std::string& in, const pix::RAWLoadDesc* layout, std::string* error) {
  if (bytes_.empty()) {
    *error = "empty file";
    return false;
  }
  NetpbmHead head;
  const HeadRead read = ReadNetpbmHead(bytes_.data(), bytes_.size(), ended_, &head);
  const bool rawName = host::FormatForExtension(in) == FormatCode::RAW;
  if (layout != nullptr) {
    if (read == HeadRead::kValid) {
      PrintLine(stderr, in + ": warning: read as RAW (--raw), though it starts as a Netpbm file");
    }
    format_ = FormatCode::RAW;
    return true;
  }
  if (bytes_.size() >= 2 && bytes_[0] == 'P' && bytes_[1] == '7') {
    *error = "PAM (P7) files are not supported: convert it to PNM first (netpbm's pamtopnm)";
    return false;
  }
  // A .raw file may begin with the bytes of a magic by chance: without a header after them,
  // it is RAW.
  const bool netpbm = read != HeadRead::kInvalid || !rawName;
  std::optional<FormatCode> format =
      host::FormatForInput(bytes_.data(), netpbm ? bytes_.size() : 0, rawName);
  if (!format) {
    *error = "not a Netpbm or RAW file";
    return false;
  }
  format_ = *format;
  if (read == HeadRead::kValid && format_ != FormatCode::RAW) head_ = head;
  return true;
}

bool CallInput::Prepare(host::HostContext& host, const std::string& in, bool memory,
                        const pix::RAWLoadDesc* layout, bool pixels, std::string* error) {
  path_ = in;
  host.UseFiles();
  const platform::PathKind kind =
      in == "-" ? platform::PathKind::kOther : platform::KindOf(in, error);
  if (kind == platform::PathKind::kMissing || kind == platform::PathKind::kUnknown) return false;
  if (kind == platform::PathKind::kDirectory) {
    *error = std::strerror(EISDIR);
    return false;
  }
  const bool regular = kind == platform::PathKind::kRegular;
  if (!Open(in, error) || !ReadUpTo(kHeadBytes, error) || !Choose(in, layout, error)) {
    return false;
  }
  const std::optional<RowExtent> extent = head_ ? ExtentOf(*head_)
                                          : layout != nullptr
                                              ? std::optional<RowExtent>(ExtentOf(*layout, *layout))
                                              : std::nullopt;
  if (pixels && !FitsPixelBuffer(layout, error)) return false;
  if (regular && !memory) {
    // The module opens the file itself; no handle of ours may keep it from being replaced.
    std::fclose(file_);
    file_ = nullptr;
    bytes_ = {};
    return true;
  }
  if (!ReadForMemory(regular, extent, error)) return false;
  length_ = bytes_.size();
  host.UseMemoryInput(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
  return true;
}

}  // namespace cli
