#include <chrono>
#include <cstdio>
#include <string>

#include "host/cli/batch.h"
#include "host/cli/image_input.h"
#include "host/cli/image_output.h"
#include "host/cli/verbs.h"
#include "host/host_context.h"

namespace cli {

namespace {

std::vector<OptionSpec> ThumbOptions() {
  std::vector<OptionSpec> options = {
      {"--box", "WxH", "the box the thumbnail fits into (default 160x160)"}};
  options.insert(options.end(), OutputOptions().begin(), OutputOptions().end());
  options.insert(options.end(), BatchOptions().begin(), BatchOptions().end());
  return options;
}

bool ParseBox(const std::string& text, int32_t* width, int32_t* height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  std::optional<long> w = ParseNumber(text.substr(0, x), 1);
  std::optional<long> h = ParseNumber(text.substr(x + 1), 1);
  if (!w || !h || *w > INT32_MAX || *h > INT32_MAX) return false;
  *width = static_cast<int32_t>(*w);
  *height = static_cast<int32_t>(*h);
  return true;
}

int Run(const host::Module& module, const ParsedOptions& options) {
  int32_t boxWidth, boxHeight;
  if (!ParseBox(options.value("--box", "160x160"), &boxWidth, &boxHeight)) {
    return UsageError(kThumb.spec, "--box needs WxH, both at least 1");
  }
  return RunInputs(
      kThumb.spec, options, "ppm", [&](const std::string& in, const std::string& out, bool bars) {
        std::string error;
        std::optional<OutputFormat> format = ChooseOutput(options, out, "ppm", &error);
        if (!format) return UsageError(kThumb.spec, error);
        auto start = std::chrono::steady_clock::now();
        host::HostContext host;
        host.WantThumbnail(boxWidth, boxHeight);
        int status = ReadImage(module, host, in, options, bars, true);
        if (status == 0) status = WriteImage(module, host, out, *format, options, bars);
        if (status != 0) return status;
        std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
        const Image& image = *host.image(0);
        PrintLine(stdout, out + ": thumbnail " + std::to_string(image.width) + " x " +
                              std::to_string(image.height) + ", " +
                              std::to_string(static_cast<long>(ms.count())) + " ms");
        return 0;
      });
}

}  // namespace

const Verb kThumb = {{"thumb", "IN OUT | --out DIR FILE...",
                      "Make thumbnails of files through the module, fitted into a box while\n"
                      "the file is decoded, and save them (binary PPM by default).",
                      ThumbOptions()},
                     Run};

}  // namespace cli
