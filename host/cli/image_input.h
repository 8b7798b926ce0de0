// How convert and thumb read their input: through the module, by path or (--memory) from a
// memory block, as a whole image or as a thumbnail.
#ifndef VORM_HOST_CLI_IMAGE_INPUT_H
#define VORM_HOST_CLI_IMAGE_INPUT_H

#include <functional>
#include <string>
#include <vector>

#include "host/cli/options.h"
#include "host/host_context.h"

namespace cli {

// Loads in into the host's list: the whole image (with layout as the load options, or null),
// or with thumbnail set the thumbnail of the host's box. Errors are printed; the answer is the
// exit status, 0 when the image is there.
int ReadImage(const host::Module& module, host::HostContext& host, const std::string& in,
              const ParsedOptions& options, bool bars, bool thumbnail,
              pix::RAWLoadDesc* layout = nullptr);

// The batch options: where the outputs go and how many files at once.
const std::vector<OptionSpec>& BatchOptions();

// Runs one(IN, OUT) for a single IN OUT pair, or for every FILE with --out DIR (OUT named after
// IN with the format's extension), -j at a time. Answers the exit status.
int RunInputs(
    const VerbSpec& spec, const ParsedOptions& options, const char* fallbackFormat,
    const std::function<int(const std::string& in, const std::string& out, bool bars)>& one);

}  // namespace cli

#endif
