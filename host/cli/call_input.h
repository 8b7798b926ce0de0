// How a verb hands an input to the module. A regular file goes by path (or, with --memory, as
// a memory block of its bytes); standard input ("-"), pipes and devices are read here and go
// as a memory block, since the module reads a file by path more than once. The first bytes
// choose the format as a host chooses it (host/format_choice.h), and of a stream only what the
// header says the picture needs is read.
#ifndef VORM_HOST_CLI_CALL_INPUT_H
#define VORM_HOST_CLI_CALL_INPUT_H

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/netpbm_head.h"
#include "host/cli/picture_extent.h"
#include "host/host_context.h"

namespace cli {

class CallInput {
 public:
  CallInput() = default;
  CallInput(const CallInput&) = delete;
  CallInput& operator=(const CallInput&) = delete;
  ~CallInput();

  // Sets up host for reading in. layout: the RAW layout the user gave (--raw), or null.
  // pixels: the whole picture is to be loaded, so that one whose pixel buffer would pass the
  // host's limit is refused before a stream is read. False with *error when in cannot be read
  // (the system's reason), is a folder, is empty, is neither Netpbm nor RAW, or is too large.
  bool Prepare(host::HostContext& host, const std::string& in, bool memory,
               const pix::RAWLoadDesc* layout, bool pixels, std::string* error);

  // The path to give the call (ignored by the module for memory input) and the format.
  const std::string& path() const { return path_; }
  FormatCode format() const { return format_; }
  // The bytes of the input: the file's length, or what was read of a stream.
  uint64_t length() const { return length_; }
  // The header of a Netpbm input, when its first bytes hold it whole.
  const std::optional<NetpbmHead>& head() const { return head_; }

 private:
  bool Open(const std::string& in, std::string* error);
  bool Choose(const std::string& in, const pix::RAWLoadDesc* layout, std::string* error);
  bool ReadUpTo(uint64_t limit, std::string* error);
  bool FitsPixelBuffer(const pix::RAWLoadDesc* layout, std::string* error) const;
  bool ReadForMemory(bool regular, const std::optional<RowExtent>& extent, std::string* error);

  std::FILE* file_ = nullptr;
  bool ended_ = false;  // the whole input is in bytes_
  std::vector<uint8_t> bytes_;
  std::string path_;
  FormatCode format_ = FormatCode::PPM;
  uint64_t length_ = 0;
  std::optional<NetpbmHead> head_;
};

}  // namespace cli

#endif
