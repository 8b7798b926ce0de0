// What convert and thumb share: one input read through the module and written as one output,
// for an IN OUT pair or for every FILE of a batch (--out DIR, -j N).
#ifndef VORM_HOST_CLI_CONVERSION_H
#define VORM_HOST_CLI_CONVERSION_H

#include <cstdint>
#include <vector>

#include "boundary/format_records.h"
#include "host/cli/options.h"
#include "host/module.h"

namespace cli {

// The options of every conversion: where a batch's outputs go and how many files at once, the
// passing through memory.
const std::vector<OptionSpec>& ConversionOptions();

// How the inputs are read: whole (with RAW load options, or null), or as thumbnails.
struct Reading {
  pix::RAWLoadDesc* layout = nullptr;
  bool thumbnail = false;
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
};

// Runs the verb spec on the command line's operands; outputs without a format of their own
// get fallbackFormat (or none when null). Answers the exit status; a batch ends with a line
// that counts the files converted and failed.
int RunConversions(const host::Module& module, const VerbSpec& spec, const ParsedOptions& options,
                   const char* fallbackFormat, const Reading& reading);

}  // namespace cli

#endif
