// The options that describe the layout of a RAW input, for every verb that reads files.
// Without them the module guesses the layout from the file length.
#ifndef VORM_HOST_CLI_RAW_LAYOUT_OPTIONS_H
#define VORM_HOST_CLI_RAW_LAYOUT_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "boundary/format_records.h"
#include "host/cli/options.h"

namespace cli {

// (A function: the verbs' tables are built during static initialisation.)
const std::vector<OptionSpec>& RawLayoutOptions();
// The same and --memory: the options of the verbs that only read (info, load).
std::vector<OptionSpec> InputOptions();

// The load options the command line describes, in *layout; empty when it describes none. False
// with *error when a value does not parse or a layout option comes without --raw.
bool ParseRawLayout(const ParsedOptions& options, std::optional<pix::RAWLoadDesc>* layout,
                    std::string* error);

}  // namespace cli

#endif
