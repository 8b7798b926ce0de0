#include <cstdio>
#include <ctime>
#include <memory>

#include "host/cli/call_input.h"
#include "host/cli/verbs.h"
#include "host/code_names.h"
#include "host/format_choice.h"
#include "host/host_context.h"

namespace cli {

namespace {

std::string TimeText(uint32_t seconds) {
  if (seconds == 0) return "-";
  std::time_t t = static_cast<std::time_t>(seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&t));
  return text;
}

int Run(const host::Module& module, const ParsedOptions& options) {
  if (options.operands().empty()) return UsageError(kInfo.spec, "no files given");
  int status = 0;
  for (const std::string& path : options.operands()) {
    host::HostContext host;
    CallInput input;
    std::string error;
    if (!input.Prepare(host, path, options.has("--memory"), &error)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      status = 1;
      continue;
    }
    std::unique_ptr<pix::ImageInfo> info;
    ResultCode result = host.FileInfo(module, input.path(), host::FormatForFile(path), &info);
    if (result != ResultCode::RCOK) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), host::Describe(result).c_str());
      status = 1;
      continue;
    }
    std::printf("%s: %s, %d x %d, %d bits, %s, %u bytes, modified %s\n", path.c_str(),
                host::CodeLetters(info->format).c_str(), info->width, info->height, info->depth,
                info->description != nullptr ? info->description : "-", info->fileSize,
                TimeText(info->modTime).c_str());
  }
  return status;
}

}  // namespace

const Verb kInfo = {
    {"info", "FILE...", "Show the format, size, depth, description, length and time of files.", {}},
    Run};

}  // namespace cli
