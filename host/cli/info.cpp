/*
 * Prints one line of facts for each file named on the command line. Run takes the operands in
 * order and keeps the worst status, while Show prepares the input, asks the module for the file's
 * record through a HostContext made for that file alone, and prints it. The helpers above them
 * turn single fields of that record into text.
 */
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "host/cli/batch.h"
#include "host/cli/call_input.h"
#include "host/cli/stop.h"
#include "host/cli/verbs.h"
#include "host/code_names.h"
#include "host/host_context.h"
#include "platform/file_status.h"

namespace cli {

namespace {

// A zero time prints as "-". Otherwise 86400 gives "1970-01-02 00:00:00 UTC": 23 characters, which
// fit the buffer for any 32-bit time, since the year keeps four digits.
std::string TimeText(uint32_t seconds) {
  if (seconds == 0) return "-";
  std::time_t t = static_cast<std::time_t>(seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&t));
  return text;
}

// "24 bits" for a Netpbm file; for RAW, which has no header, the layout the module guessed.
std::string DepthText(const pix::ImageInfo& info) {
  // The pointer form of the cast gives null, not an exception, for a record of another type. A RAW
  // record of 3 channels and 16 bits reads "3 channels of 16 bits, guessed from the length".
  const auto* raw = dynamic_cast<const pix::RAWInfo*>(&info);
  if (raw == nullptr) return std::to_string(info.depth) + " bits";
  return std::to_string(raw->channels) + (raw->channels == 1 ? " channel" : " channels") + " of " +
         std::to_string(raw->bitsPerSample) + " bits, guessed from the length";
}

// The record's 32-bit length reads 4294967295 for 4 GiB and more: a file passed by path then
// has its length from the file system (a memory block is shorter than that).
uint64_t LengthOf(const pix::ImageInfo& info, const host::HostContext& host,
                  const std::string& path) {
  if (info.fileSize != UINT32_MAX || host.context.memSize != 0) return info.fileSize;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  platform::FileStatus status{};
  // A file that can't be opened or queried falls back to the record's own number.
  const bool known = file != nullptr && platform::StatOpenFile(file, &status);
  if (file != nullptr) std::fclose(file);
  return known ? status.length : info.fileSize;
}

int Show(const host::Module& module, const std::string& path, const ParsedOptions& options) {
  host::HostContext host;
  CallInput input;
  std::string error;
  if (!input.Prepare(host, path, options.has("--memory"), false, &error)) {
    PrintLine(stderr, path + ": " + error);
    return FailureStatus();
  }
  std::unique_ptr<pix::ImageInfo> info;
  // Cleared so that a failure isn't described with an errno left over from an earlier call.
  errno = 0;
  ResultCode result = host.FileInfo(module, input.path(), input.format(), &info);
  if (result != ResultCode::RCOK) {
    PrintLine(stderr, path + ": " + host::Describe(result, errno));
    return 1;
  }
  // The strings made here are temporaries that last until printf returns, so their c_str()
  // pointers hold for the call.
  std::printf("%s: %s, %d x %d, %s, %s, %s bytes, modified %s\n", path.c_str(),
              host::CodeLetters(info->format).c_str(), info->width, info->height,
              DepthText(*info).c_str(), info->description != nullptr ? info->description : "-",
              std::to_string(LengthOf(*info, host, input.path())).c_str(),
              TimeText(info->modTime).c_str());
  return 0;
}

int Run(const host::Module& module, const ParsedOptions& options) {
  if (options.operands().empty()) return UsageError(kInfo.spec, "no files given");
  int status = 0;
  for (const std::string& path : options.operands()) {
    // The highest status wins: 0, 1, 0 for three files gives 1.
    status = std::max(status, Guarded(path, [&] { return Show(module, path, options); }));
    if (Interrupted()) return StopStatus();
  }
  return status;
}

}  // namespace

const Verb kInfo = {{"info",
                     "FILE...",
                     "Show the format, size, depth, description, length and time of files.",
                     {kMemoryOption}},
                    Run};

}  // namespace cli
