// Saving through the module as a host does: options for a Netpbm file, the output as bytes
// from a file or from memory.
#ifndef VORM_TESTS_SUPPORT_SAVE_HELPERS_H
#define VORM_TESTS_SUPPORT_SAVE_HELPERS_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "boundary/format_records.h"
#include "host/code_names.h"
#include "host/host_context.h"
#include "support/controlled_host.h"
#include "support/test_files.h"

namespace test {

enum class Output { kFile, kMemory };

// Names the instances of a test suite that runs over both outputs.
std::string OutputName(const testing::TestParamInfo<Output>& info);

pix::PPMSave SaveOptions(FormatCode format, bool binary, bool grey = false, bool dither = true);

// The result of one save and what it wrote, to a scratch file or to a memory block through
// the host's memory functions.
struct Saved {
  ResultCode result;
  Bytes bytes;
};
Saved Save(host::HostContext& host, const pix::BaseFormatDesc& options, Output output);

// A save of a 24-bit image that meets a write error answers 'WERR': in memory a block that
// cannot grow past its first 1000 bytes, on a file a full disk (where there is one; the test
// is skipped elsewhere).
void ExpectWriteErrorIsWerr(const pix::BaseFormatDesc& options, Output output);

// Bytes as text, for comparing with what a save should write.
std::string Text(const Bytes& bytes);

// The header the writer puts before the rows.
std::string Header(char magic, uint32_t width, uint32_t height);

}  // namespace test

// Result codes in test messages by their letters.
inline void PrintTo(ResultCode code, std::ostream* out) {
  *out << host::CodeLetters(code);
}

#endif
