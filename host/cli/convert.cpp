#include <chrono>
#include <cstdio>
#include <string>

#include "host/cli/batch.h"
#include "host/cli/image_input.h"
#include "host/cli/image_output.h"
#include "host/cli/raw_layout_options.h"
#include "host/cli/verbs.h"
#include "host/code_names.h"
#include "host/host_context.h"

namespace cli {

namespace {

std::vector<OptionSpec> ConvertOptions() {
  std::vector<OptionSpec> options = OutputOptions();
  options.insert(options.end(), BatchOptions().begin(), BatchOptions().end());
  options.insert(options.end(), RawLayoutOptions().begin(), RawLayoutOptions().end());
  return options;
}

int Run(const host::Module& module, const ParsedOptions& options) {
  std::optional<pix::RAWLoadDesc> layout;
  std::string layoutError;
  if (!ParseRawLayout(options, &layout, &layoutError)) {
    return UsageError(kConvert.spec, layoutError);
  }
  return RunInputs(
      kConvert.spec, options, nullptr,
      [&](const std::string& in, const std::string& out, bool bars) {
        std::string error;
        std::optional<OutputFormat> format = ChooseOutput(options, out, nullptr, &error);
        if (!format) return UsageError(kConvert.spec, error);
        auto start = std::chrono::steady_clock::now();
        host::HostContext host;
        int status = ReadImage(module, host, in, options, bars, false, layout ? &*layout : nullptr);
        if (status == 0) status = WriteImage(module, host, out, *format, options, bars);
        if (status != 0) return status;
        std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
        const Image& image = *host.image(0);
        PrintLine(stdout, out + ": " + format->extension + ", " + std::to_string(image.width) +
                              " x " + std::to_string(image.height) + ", " +
                              std::to_string(static_cast<long>(ms.count())) + " ms");
        return 0;
      });
}

}  // namespace

const Verb kConvert = {
    {"convert", "IN OUT | --out DIR FILE...",
     "Load files through the module and save them as PBM, PGM, PPM or RAW (through the\n"
     "module) or PNG (written by vorm-host).",
     ConvertOptions()},
    Run};

}  // namespace cli
