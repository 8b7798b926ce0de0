// How a verb hands a file to the module: by path, or (--memory) as a memory block holding the
// file's bytes.
#ifndef VORM_HOST_CLI_CALL_INPUT_H
#define VORM_HOST_CLI_CALL_INPUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_context.h"

namespace cli {

class CallInput {
 public:
  // Sets up the context for reading path. With memory the file is read here first; an empty
  // file is passed by path, since a memory size of 0 names a file. False with *error when the
  // file cannot be read.
  bool Prepare(host::HostContext& host, const std::string& path, bool memory, std::string* error);

  // The path to give the call (ignored by the module for memory input).
  const std::string& path() const { return path_; }

 private:
  std::vector<uint8_t> bytes_;
  std::string path_;
};

// After a save to memory, writes the block the module handed back to path. False with *error
// when the file cannot be written.
bool WriteMemoryOutput(const host::HostContext& host, const std::string& path, std::string* error);

}  // namespace cli

#endif
