// Where convert and thumb put their image: a Netpbm file (or RAW) written by the module's
// SaveImageData, or a PNG written by the host. The format comes from --format or OUT's
// extension.
#ifndef VORM_HOST_CLI_IMAGE_OUTPUT_H
#define VORM_HOST_CLI_IMAGE_OUTPUT_H

#include <optional>
#include <string>
#include <vector>

#include "host/cli/options.h"
#include "host/host_context.h"

namespace cli {

// The options that describe the output, shared by the verbs that write one. (A function: the
// verbs' tables are built during static initialisation, in an order across files that C++ does
// not fix.)
const std::vector<OptionSpec>& OutputOptions();

struct OutputFormat {
  bool png;           // written by the host, not the module
  FormatCode format;  // when not png
  const char* extension;
};

// The output's format: --format, else OUT's extension, else fallback (when not null). Empty with
// *error set when there is none or it is unknown.
std::optional<OutputFormat> ChooseOutput(const ParsedOptions& options, const std::string& out,
                                         const char* fallback, std::string* error);

// Writes the first image of the host's list to out in that format, with the save options of
// the command line (--ascii, --grey, --no-dither, --tree-depth, --memory), showing progress
// when bars is set. A failed or cancelled save leaves no partial file. Answers the exit status.
int WriteImage(const host::Module& module, host::HostContext& host, const std::string& out,
               const OutputFormat& format, const ParsedOptions& options, bool bars);

// DIR/stem-of-input.extension, for batches.
std::string OutputPathIn(const std::string& folder, const std::string& input,
                         const OutputFormat& format);

}  // namespace cli

#endif
