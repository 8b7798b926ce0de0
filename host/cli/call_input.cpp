#include "host/cli/call_input.h"

#include <fstream>
#include <iterator>

namespace cli {

bool CallInput::Prepare(host::HostContext& host, const std::string& path, bool memory,
                        std::string* error) {
  path_ = path;
  if (!memory) {
    host.UseFiles();
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the file";
    return false;
  }
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bytes_.empty()) {
    host.UseFiles();
  } else {
    host.UseMemoryInput(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
  }
  return true;
}

bool WriteMemoryOutput(const host::HostContext& host, const std::string& path, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(host.output()), host.outputSize());
  if (!out) *error = "cannot write the file";
  return static_cast<bool>(out);
}

}  // namespace cli
