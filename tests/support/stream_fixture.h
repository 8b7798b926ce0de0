// Streams over test bytes, of either kind: a file holding them or a memory reader over a heap
// block of exactly their size (so that AddressSanitizer sees any read past the data).
#ifndef VORM_TESTS_SUPPORT_STREAM_FIXTURE_H
#define VORM_TESTS_SUPPORT_STREAM_FIXTURE_H

#include <memory>
#include <string>

#include "core/vmem_stream.h"
#include "core/vstdio_file_stream.h"
#include "support/module_fixture.h"
#include "support/test_files.h"

namespace test {

class StreamOver {
 public:
  StreamOver(Input input, const Bytes& bytes);
  VStream& operator*() { return *stream_; }
  VStream* operator->() { return stream_.get(); }

 private:
  std::unique_ptr<uint8_t[]> block_;
  std::unique_ptr<VStream> stream_;
};

// Gives the host the bytes as a file or as a memory block of exactly their size; returns the
// path to pass to the call.
class InputOver {
 public:
  InputOver(Input input, const Bytes& bytes, host::HostContext& host);
  const std::string& path() const { return path_; }

 private:
  std::unique_ptr<uint8_t[]> block_;
  std::string path_;
};

}  // namespace test

#endif
