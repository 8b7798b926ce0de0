/*
 * Defines the convert verb: its option table joins the output, conversion and RAW layout options,
 * and Run parses the layout before leaving the rest to RunConversions.
 */
#include "host/cli/conversion.h"
#include "host/cli/image_output.h"
#include "host/cli/raw_layout_options.h"
#include "host/cli/verbs.h"

namespace cli {

namespace {

std::vector<OptionSpec> ConvertOptions() {
  std::vector<OptionSpec> options = OutputOptions();
  options.insert(options.end(), ConversionOptions().begin(), ConversionOptions().end());
  options.insert(options.end(), RawLayoutOptions().begin(), RawLayoutOptions().end());
  return options;
}

int Run(const host::Module& module, const ParsedOptions& options) {
  std::optional<pix::RAWLoadDesc> layout;
  std::string error;
  if (!ParseRawLayout(options, &layout, &error)) return UsageError(kConvert.spec, error);
  Reading reading;
  // Points into the local optional, which therefore has to live until RunConversions returns; null
  // means no layout was given.
  reading.layout = layout ? &*layout : nullptr;
  // With no fallback format, an output whose format neither an option nor its extension names is a
  // usage error.
  return RunConversions(module, kConvert.spec, options, nullptr, reading);
}

}  // namespace

const Verb kConvert = {
    {"convert", "IN OUT | --out DIR FILE...",
     "Load files through the module and save them as PBM, PGM, PPM or RAW (through the\n"
     "module) or PNG (written by vorm-host). IN or OUT - is standard input or output.",
     ConvertOptions()},
    Run};

}  // namespace cli
