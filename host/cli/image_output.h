// Where convert and thumb put their picture: a Netpbm or RAW file written by the module's
// SaveImageData, or a PNG written by the host. The format comes from --format, OUT's
// extension or the verb's default; the options that shape the output are checked against it.
#ifndef VORM_HOST_CLI_IMAGE_OUTPUT_H
#define VORM_HOST_CLI_IMAGE_OUTPUT_H

#include <optional>
#include <string>
#include <vector>

#include "host/cli/options.h"
#include "host/cli/output_target.h"
#include "host/format_choice.h"
#include "host/host_context.h"

namespace cli {

// The options that describe the output, shared by the verbs that write one. (A function: the
// verbs' tables are built during static initialisation, in an order across files that C++ does
// not fix.)
const std::vector<OptionSpec>& OutputOptions();

// An output as the command line describes it.
struct OutputPlan {
  host::FileFormat format;
  bool binary = true;
  bool grey = false;       // the module writes grey values
  bool greyBw = false;     // PBM: black and white by brightness (--bw grey)
  bool dither = true;      // PBM: error diffusion
  int32_t treeDepth = 8;   // PBM: the colour tree's depth
  bool keepAlpha = false;  // RAW: 4 bytes per pixel
  bool memory = false;     // the module writes into memory, the host writes the file
};

// The output for out: format by --format, else out's extension, else fallback (when not
// null). Empty with *error when there is none, it is unknown, or an option given does nothing
// for it.
std::optional<OutputPlan> ChooseOutput(const ParsedOptions& options, const std::string& out,
                                       const char* fallback, std::string* error);

// Writes the first picture of the host's list to target as planned, showing progress when bars
// is set; label names the output in messages. The output replaces what was there only when it
// is whole. Errors are printed; answers the exit status.
int WriteImage(const host::Module& module, host::HostContext& host, OutputTarget& target,
               const OutputPlan& plan, const std::string& label, bool bars);

// The extension of the files a plan writes: "pbm", "raw", "png".
std::string ExtensionFor(const OutputPlan& plan);

}  // namespace cli

#endif
