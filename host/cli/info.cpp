#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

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
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
  return text;
}

}  // namespace

int Info(const host::Module& module, const Arguments& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: vorm-host info FILE...\n");
    return 2;
  }
  int status = 0;
  for (const std::string& path : args) {
    host::HostContext host;
    std::unique_ptr<pix::ImageInfo> info;
    ResultCode result = host.FileInfo(module, path, host::FormatForFile(path), &info);
    if (result != ResultCode::RCOK) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), host::Describe(result).c_str());
      status = 1;
      continue;
    }
    std::printf("%s: %s %dx%d, %d bits, %s, %u bytes, modified %s UTC\n", path.c_str(),
                host::CodeLetters(info->format).c_str(), info->width, info->height, info->depth,
                info->description != nullptr ? info->description : "-", info->fileSize,
                TimeText(info->modTime).c_str());
  }
  return status;
}

int Load(const host::Module& module, const Arguments& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: vorm-host load FILE...\n");
    return 2;
  }
  int status = 0;
  for (const std::string& path : args) {
    host::HostContext host;
    auto start = std::chrono::steady_clock::now();
    ResultCode result = host.Load(module, path, host::FormatForFile(path));
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (result != ResultCode::RCOK) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), host::Describe(result).c_str());
      status = 1;
      continue;
    }
    const Image& image = *host.image(0);
    std::printf("%s: %dx%d, %d bits, loaded in %.1f ms\n", path.c_str(), image.width, image.height,
                image.depth, ms);
  }
  return status;
}

}  // namespace cli
