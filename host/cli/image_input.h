// How convert, thumb and load read their input: through the module, by path or from a memory
// block, as a whole picture or as a thumbnail.
#ifndef VORM_HOST_CLI_IMAGE_INPUT_H
#define VORM_HOST_CLI_IMAGE_INPUT_H

#include <string>

#include "host/cli/options.h"
#include "host/host_context.h"

namespace cli {

// Loads in into the host's list: the whole picture (with layout as the RAW load options, or
// null), or with thumbnail set the thumbnail of the host's box. Errors are printed; the answer
// is the exit status, 0 when the picture is there.
int ReadImage(const host::Module& module, host::HostContext& host, const std::string& in,
              const ParsedOptions& options, bool bars, bool thumbnail,
              pix::RAWLoadDesc* layout = nullptr);

}  // namespace cli

#endif
