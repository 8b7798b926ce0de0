// How the verbs that only read (info, load) go over their files.
#ifndef VORM_HOST_CLI_READ_EACH_H
#define VORM_HOST_CLI_READ_EACH_H

#include <functional>
#include <string>

#include "boundary/format_records.h"
#include "host/cli/options.h"

namespace cli {

// Runs read (guarded) on each file operand in turn, with the RAW layout the options describe
// (null when they describe none), and answers the largest exit status; a stop signal ends the
// run after the file it came in. Answers 2 with the verb's usage when there is no file or a
// layout option does not parse.
int ReadEach(const VerbSpec& spec, const ParsedOptions& options,
             const std::function<int(const std::string& path, pix::RAWLoadDesc* layout)>& read);

}  // namespace cli

#endif
