// How a verb hands an input to the module. A regular file goes by path (or, with --memory, as
// a memory block of its bytes); standard input ("-"), pipes and devices are read here and go
// as a memory block, since the module reads a file by path more than once. The format is
// chosen as a host chooses it (host/format_choice.h).
#ifndef VORM_HOST_CLI_CALL_INPUT_H
#define VORM_HOST_CLI_CALL_INPUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_context.h"

namespace cli {

class CallInput {
 public:
  // Sets up host for reading in. raw: the user says in is RAW (--raw). False with *error when
  // in cannot be read (the system's reason), is a folder, or is neither Netpbm nor RAW.
  bool Prepare(host::HostContext& host, const std::string& in, bool memory, bool raw,
               std::string* error);

  // The path to give the call (ignored by the module for memory input) and the format.
  const std::string& path() const { return path_; }
  FormatCode format() const { return format_; }

 private:
  bool ReadAll(const std::string& in, std::string* error);

  std::vector<uint8_t> bytes_;
  std::string path_;
  FormatCode format_ = FormatCode::PPM;
};

}  // namespace cli

#endif
