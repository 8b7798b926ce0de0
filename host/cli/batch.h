// Work on files: each file's failure is one line and an exit status, whatever goes wrong in
// it; several files processed in parallel, each call on its own thread with its own host
// context.
#ifndef VORM_HOST_CLI_BATCH_H
#define VORM_HOST_CLI_BATCH_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace cli {

// Runs work for file and answers its exit status. An exception that leaves it (memory
// exhausted in the module, for example) is printed as the file's failure and answers 1.
int Guarded(const std::string& file, const std::function<int()>& work);

struct BatchResult {
  int status = 0;         // the largest exit status of a job
  size_t succeeded = 0;   // jobs that answered 0
  size_t failed = 0;      // jobs that answered anything else
  size_t notStarted = 0;  // files left when a stop signal came
};

// Runs job (guarded) on every file with up to jobs threads (0: one per processor this process may
// use). A job answers an exit status; a failed file does not stop the others, a stop signal does.
BatchResult RunBatch(const std::vector<std::string>& files, unsigned jobs,
                     const std::function<int(const std::string&)>& job);

// Prints a line on standard output or error without tearing lines of parallel jobs.
void PrintLine(std::FILE* stream, const std::string& line);

}  // namespace cli

#endif
