#include <chrono>
#include <cstdio>

#include "host/cli/call_input.h"
#include "host/cli/progress_bar.h"
#include "host/cli/verbs.h"
#include "host/code_names.h"
#include "host/format_choice.h"
#include "host/host_context.h"

namespace cli {

namespace {

int Run(const host::Module& module, const ParsedOptions& options) {
  if (options.operands().empty()) return UsageError(kLoad.spec, "no files given");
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
    ResultCode result;
    auto start = std::chrono::steady_clock::now();
    {
      ProgressBar bar(host, BarsWanted(options.has("--quiet")), path);
      result = host.Load(module, input.path(), host::FormatForFile(path));
    }
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (result != ResultCode::RCOK) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), host::Describe(result).c_str());
      status = std::max(status, FailureStatus(result));
      if (Interrupted()) break;
      continue;
    }
    const Image& image = *host.image(0);
    std::printf("%s: %d x %d, %d bits, decoded in %.1f ms\n", path.c_str(), image.width,
                image.height, image.depth, elapsed.count());
  }
  return status;
}

}  // namespace

const Verb kLoad = {{"load", "FILE...", "Decode files and show their size and the time taken.", {}},
                    Run};

}  // namespace cli
