// Several files processed in parallel, each call on its own thread with its own host context.
#ifndef VORM_HOST_CLI_BATCH_H
#define VORM_HOST_CLI_BATCH_H

#include <functional>
#include <string>
#include <vector>

namespace cli {

// Runs job on every file with up to jobs threads (0: one per processor). A job answers an exit
// status; the batch answers the largest one, so a failed file gives 1 while the others go on.
int RunBatch(const std::vector<std::string>& files, unsigned jobs,
             const std::function<int(const std::string&)>& job);

// Prints a line on standard output or error without tearing lines of parallel jobs.
void PrintLine(std::FILE* stream, const std::string& line);

}  // namespace cli

#endif
