#include "host/cli/call_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/cli/batch.h"
#include "host/cli/stop.h"
#include "host/format_choice.h"
#include "platform/file_status.h"
#include "platform/host/file_access.h"

namespace cli {

namespace {

// The first bytes of a file, enough for its magic.
bool ReadHead(const std::string& path, std::vector<uint8_t>* head, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  head->resize(2);
  head->resize(std::fread(head->data(), 1, head->size(), file));
  const bool failed = std::ferror(file) != 0;
  if (failed) *error = std::strerror(errno);
  std::fclose(file);
  return !failed;
}

}  // namespace

// Reads until the end of the data, however slowly a pipe delivers it; a stop signal ends the
// wait (reads are not restarted after a signal).
bool CallInput::ReadAll(const std::string& in, std::string* error) {
  std::FILE* file = in == "-" ? stdin : std::fopen(in.c_str(), "rb");
  if (file == nullptr) {
    *error = Interrupted() ? "interrupted" : std::strerror(errno);
    return false;
  }
  if (file == stdin) platform::SetBinaryMode(stdin);
  constexpr size_t kChunk = size_t{1} << 20;
  // A file of known length is read into one block, never copied as it grows.
  platform::FileStatus status;
  if (platform::StatOpenFile(file, &status) && status.length < SIZE_MAX - kChunk) {
    bytes_.reserve(static_cast<size_t>(status.length) + kChunk);
  }
  bool whole = false;
  while (!Interrupted()) {
    const size_t used = bytes_.size();
    bytes_.resize(used + kChunk);
    const size_t got = std::fread(bytes_.data() + used, 1, kChunk, file);
    bytes_.resize(used + got);
    if (got == kChunk) continue;
    whole = std::feof(file) != 0;
    if (whole || errno != EINTR) break;
    std::clearerr(file);
  }
  if (!whole) *error = Interrupted() ? "interrupted" : std::strerror(errno);
  if (file != stdin) std::fclose(file);
  return whole;
}

bool CallInput::Prepare(host::HostContext& host, const std::string& in, bool memory, bool raw,
                        std::string* error) {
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
  const bool byPath = regular && !memory;
  std::vector<uint8_t> head;
  if (byPath ? !ReadHead(in, &head, error) : !ReadAll(in, error)) return false;
  const std::vector<uint8_t>& start = byPath ? head : bytes_;
  const bool netpbm = host::StartsAsNetpbm(start.data(), start.size());
  if (raw && netpbm) {
    PrintLine(stderr, in + ": warning: read as RAW (--raw), though it starts as a Netpbm file");
  }
  std::optional<FormatCode> format =
      raw ? FormatCode::RAW
          : host::FormatForInput(start.data(), start.size(),
                                 host::FormatForExtension(in) == FormatCode::RAW);
  if (!format) {
    *error = "not a Netpbm or RAW file";
    return false;
  }
  format_ = *format;
  if (byPath) return true;
  if (bytes_.empty()) {
    // A memory size of 0 names a file: an empty regular file goes by path, as it is.
    if (regular) return true;
    *error = "empty input";
    return false;
  }
  if (bytes_.size() > UINT32_MAX) {
    *error = "too large to pass through memory (4 GiB at most)";
    return false;
  }
  host.UseMemoryInput(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
  return true;
}

}  // namespace cli
