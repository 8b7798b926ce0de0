#include "host/cli/conversion.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <set>
#include <string>

#include "host/cli/batch.h"
#include "host/cli/image_input.h"
#include "host/cli/image_output.h"
#include "host/cli/output_target.h"
#include "host/cli/progress_bar.h"
#include "host/cli/stop.h"
#include "host/cli/verbs.h"
#include "host/host_context.h"

namespace cli {

const std::vector<OptionSpec>& ConversionOptions() {
  static const std::vector<OptionSpec> options = {
      {"--out", "DIR", "take every operand as an input and write the outputs into DIR"},
      {"-j", "N", "with --out: files processed at once (default: one per processor it may use)"},
      {"--no-sync", nullptr,
       "leave writing the outputs to disk to the system: no program sees one partial, but a "
       "power cut may leave the last ones empty or cut short"},
      kMemoryOption,
  };
  return options;
}

namespace {

// More files at once than any machine has processors for only costs threads.
constexpr int64_t kMaxJobs = 1024;

// DIR/stem-of-input.extension, for batches.
std::string OutputPathIn(const std::string& folder, const std::string& input,
                         const OutputPlan& plan) {
  // Both separators count on every platform.
  size_t slash = input.find_last_of("/\\");
  std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  // Drops the last extension only: a/b.tar.ppm becomes DIR/b.tar.png for a PNG plan. A dot in
  // first place starts the name, so .ppm becomes DIR/.ppm.png.
  if (dot != std::string::npos && dot != 0) name = name.substr(0, dot);
  return folder + "/" + name + "." + ExtensionFor(plan);
}

int ConvertOne(const host::Module& module, const std::string& in, const std::string& out,
               const OutputPlan& plan, const Reading& reading, const ParsedOptions& options,
               bool bars) {
  auto start = std::chrono::steady_clock::now();
  // Refused before anything is loaded: an output that may not be written.
  OutputTarget target;
  std::string error;
  if (!target.Open(out, !options.has("--no-sync"), &error)) {
    PrintLine(stderr, out + ": " + error);
    return FailureStatus();
  }
  host::HostContext host;
  if (reading.thumbnail) host.WantThumbnail(reading.boxWidth, reading.boxHeight);
  int status = ReadImage(module, host, in, options, bars, reading.thumbnail, reading.layout);
  if (status == 0) status = WriteImage(module, host, target, plan, out, bars);
  if (status != 0) return status;
  std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
  const Image& image = *host.image(0);
  // OUT is in place: memory running out for the line that tells so changes nothing of the
  // outcome, and is only said.
  try {
    // Standard output holds the picture; the line goes with the messages.
    PrintLine(target.standardOutput() ? stderr : stdout,
              out + ": " + ExtensionFor(plan) + ", " + (reading.thumbnail ? "thumbnail " : "") +
                  std::to_string(image.width) + " x " + std::to_string(image.height) + ", " +
                  std::to_string(static_cast<long>(ms.count())) + " ms");
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: written (no memory left to describe it)\n", out.c_str());
  }
  return 0;
}

}  // namespace

int RunConversions(const host::Module& module, const VerbSpec& spec, const ParsedOptions& options,
                   const char* fallbackFormat, const Reading& reading) {
  const std::vector<std::string>& operands = options.operands();
  std::string error;
  if (!options.has("--out")) {
    if (options.has("-j")) return UsageError(spec, "-j is for batches: give --out DIR too");
    if (operands.size() != 2) return UsageError(spec, "give IN and OUT, or --out DIR FILE...");
    std::optional<OutputPlan> plan = ChooseOutput(options, operands[1], fallbackFormat, &error);
    if (!plan) return UsageError(spec, error);
    return Guarded(operands[0], [&] {
      return ConvertOne(module, operands[0], operands[1], *plan, reading, options,
                        BarsWanted(options.has("--quiet")));
    });
  }
  if (operands.empty()) return UsageError(spec, "no files given");
  std::optional<OutputPlan> plan = ChooseOutput(options, "", fallbackFormat, &error);
  if (!plan) return UsageError(spec, error);
  // Without -j, one file per processor (RunBatch's 0).
  std::optional<int64_t> jobs =
      options.has("-j") ? ParseNumber(options.value("-j"), 1, kMaxJobs) : std::optional<int64_t>(0);
  if (!jobs) return UsageError(spec, "-j needs a number from 1 to " + std::to_string(kMaxJobs));
  const std::string folder = options.value("--out");
  std::set<std::string> outputs;
  for (const std::string& in : operands) {
    if (in == "-") return UsageError(spec, "standard input (-) needs an OUT of its own");
    std::string out = OutputPathIn(folder, in, *plan);
    if (!outputs.insert(out).second) return UsageError(spec, "two inputs would write " + out);
  }
  // One file at a time may show its progress; parallel jobs would tear the bar.
  const bool bars = BarsWanted(options.has("--quiet")) && (*jobs == 1 || operands.size() == 1);
  BatchResult result = RunBatch(operands, static_cast<unsigned>(*jobs), [&](const std::string& in) {
    return ConvertOne(module, in, OutputPathIn(folder, in, *plan), *plan, reading, options, bars);
  });
  // Every job has ended, so the line goes straight out: nothing is allocated once the outputs
  // are in place.
  std::printf("batch: %zu converted, %zu failed", result.succeeded, result.failed);
  if (result.notStarted != 0) std::printf(", %zu not started (interrupted)", result.notStarted);
  std::printf("\n");
  std::fflush(stdout);
  return result.status;
}

}  // namespace cli
