// The verbs of vorm-host, one file each. A verb gets the loaded module and the arguments after
// its name, and answers the program's exit status: 0 success, 1 a file failed, 2 bad usage.
#ifndef VORM_HOST_CLI_VERBS_H
#define VORM_HOST_CLI_VERBS_H

#include <string>
#include <vector>

#include "host/module.h"

namespace cli {

using Arguments = std::vector<std::string>;

int Formats(const host::Module& module, const Arguments& args);
int Info(const host::Module& module, const Arguments& args);
int Load(const host::Module& module, const Arguments& args);

}  // namespace cli

#endif
