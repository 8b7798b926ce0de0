#include "host/cli/image_input.h"

#include <cstdio>
#include <functional>
#include <set>

#include "host/cli/batch.h"
#include "host/cli/call_input.h"
#include "host/cli/image_output.h"
#include "host/cli/progress_bar.h"
#include "host/cli/verbs.h"
#include "host/code_names.h"
#include "host/format_choice.h"

namespace cli {

const std::vector<OptionSpec>& BatchOptions() {
  static const std::vector<OptionSpec> options = {
      {"--out", "DIR", "take every operand as an input and write the outputs into DIR"},
      {"-j", "N", "with --out: files processed at once (default: one per processor)"},
  };
  return options;
}

int ReadImage(const host::Module& module, host::HostContext& host, const std::string& in,
              const ParsedOptions& options, bool bars, bool thumbnail, pix::RAWLoadDesc* layout) {
  CallInput input;
  std::string error;
  if (!input.Prepare(host, in, options.has("--memory"), &error)) {
    PrintLine(stderr, in + ": " + error);
    return 1;
  }
  ResultCode result;
  {
    ProgressBar bar(host, bars, in);
    FormatCode format = host::FormatForFile(in);
    result = thumbnail ? host.Thumbnail(module, input.path(), format)
                       : host.Load(module, input.path(), format, layout);
  }
  if (result == ResultCode::RCOK) return 0;
  PrintLine(stderr, in + ": " + host::Describe(result));
  return FailureStatus(result);
}

int RunInputs(const VerbSpec& spec, const ParsedOptions& options, const char* fallbackFormat,
              const std::function<int(const std::string&, const std::string&, bool)>& one) {
  const std::vector<std::string>& operands = options.operands();
  std::string error;
  if (!options.has("--out")) {
    if (operands.size() != 2) return UsageError(spec, "give IN and OUT, or --out DIR FILE...");
    return one(operands[0], operands[1], BarsWanted(options.has("--quiet")));
  }
  if (operands.empty()) return UsageError(spec, "no files given");
  std::optional<OutputFormat> format = ChooseOutput(
      options, "", options.has("--format") || options.has("--to") ? nullptr : fallbackFormat,
      &error);
  if (!format) return UsageError(spec, error);
  std::optional<long> jobs = ParseNumber(options.value("-j", "0"), 0);
  if (!jobs) return UsageError(spec, "-j needs a number");
  const std::string folder = options.value("--out");
  std::set<std::string> outputs;
  for (const std::string& in : operands) {
    std::string out = OutputPathIn(folder, in, *format);
    if (!outputs.insert(out).second) return UsageError(spec, "two inputs would write " + out);
  }
  // One file at a time may show its progress; parallel jobs would tear the bar.
  const bool bars = BarsWanted(options.has("--quiet")) && (*jobs == 1 || operands.size() == 1);
  return RunBatch(operands, static_cast<unsigned>(*jobs), [&](const std::string& in) {
    return Interrupted() ? 130 : one(in, OutputPathIn(folder, in, *format), bars);
  });
}

}  // namespace cli
