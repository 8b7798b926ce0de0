// The verbs of vorm-host, one file each. A verb gets the loaded module and its parsed options,
// and answers the program's exit status: 0 success, 1 a file failed, 2 bad usage, 128 + the
// signal's number when a stop signal ended it (130 for Ctrl-C).
#ifndef VORM_HOST_CLI_VERBS_H
#define VORM_HOST_CLI_VERBS_H

#include "host/cli/options.h"
#include "host/module.h"

namespace cli {

struct Verb {
  VerbSpec spec;
  int (*run)(const host::Module& module, const ParsedOptions& options);
};

extern const Verb kConvert;
extern const Verb kFormats;
extern const Verb kInfo;
extern const Verb kLoad;
extern const Verb kThumb;

// Prints "vorm-host VERB: message" and the hint to --help on standard error; answers 2.
int UsageError(const VerbSpec& spec, const std::string& message);

}  // namespace cli

#endif
