/*
 * Presents the same test bytes as a file or as memory, either as a stream to read directly or as
 * input set up on a host. The fixture owns the memory block, so it must outlive the reading.
 */
#include "support/stream_fixture.h"

#include <cstring>

namespace test {

namespace {

std::unique_ptr<uint8_t[]> ExactBlock(const Bytes& bytes) {
  // Empty data still gets one byte, and memcpy is skipped as data() may be null then.
  std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
  if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
  return block;
}

}  // namespace

StreamOver::StreamOver(Input input, const Bytes& bytes) {
  if (input == Input::kFile) {
    std::string path = ScratchPath("stream.bin");
    WriteFile(path, bytes);
    stream_ = std::make_unique<VStdioFileStream>(path.c_str(), "rb");
  } else {
    // Held in a member because the stream is built on the raw pointer.
    block_ = ExactBlock(bytes);
    stream_ = std::make_unique<VMemStream>(block_.get(), static_cast<uint32_t>(bytes.size()));
  }
}

InputOver::InputOver(Input input, const Bytes& bytes, host::HostContext& host) {
  if (input == Input::kFile) {
    path_ = ScratchPath("input.bin");
    WriteFile(path_, bytes);
    host.UseFiles();
  } else {
    block_ = ExactBlock(bytes);
    path_ = "(memory)";
    // memSize 0 names a file: an empty input cannot be given in memory.
    host.UseMemoryInput(block_.get(), static_cast<uint32_t>(bytes.size()));
  }
}

}  // namespace test
