/*
 * Runs saves through the module and returns the result code with the bytes written, read back from
 * a scratch file or copied from the host's memory block, so that one test body can check both
 * outputs. Save expects the caller to have given the host its image; the write-error check builds
 * its own hosts and images.
 */
#include "support/save_helpers.h"

#include <cerrno>

#include "support/module_fixture.h"
#include "support/test_images.h"

namespace test {

std::string OutputName(const testing::TestParamInfo<Output>& info) {
  return info.param == Output::kFile ? "File" : "Memory";
}

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

pix::PPMSave SaveOptions(FormatCode format, bool binary, bool grey, bool dither) {
  pix::PPMSave options(format);
  options.binary = binary ? 1 : 0;
  options.grey = grey ? 1 : 0;
  options.dither = dither ? 1 : 0;
  return options;
}

Saved Save(host::HostContext& host, const pix::BaseFormatDesc& options, Output output) {
  auto* record = const_cast<pix::BaseFormatDesc*>(&options);
  if (output == Output::kMemory) {
    host.UseMemoryOutput(true);
    ResultCode result = host.Save(TheModule(), "ignored", record);
    return {result, Bytes(host.output(), host.output() + host.outputSize())};
  }
  host.UseFiles();
  std::string path = ScratchPath("saved.pnm");
  ResultCode result = host.Save(TheModule(), path, record);
  return {result, ReadFile(path)};
}

void ExpectWriteErrorIsWerr(const pix::BaseFormatDesc& options, Output output) {
  test::ControlledHost host;
  auto* record = const_cast<pix::BaseFormatDesc*>(&options);
  if (output == Output::kMemory) {
    host.AddImage(MakeImage(24, 100, 100, Bytes(100 * 100 * 3, 9)));
    host.UseMemoryOutput(true, 1000, 1000);
    // The first memory request provides the block and the second, which would grow it, answers
    // null. Even at one bit a pixel the image needs 100 rows of 13 bytes, 1300 in all, so 1000
    // cannot hold it.
    host.FailMemAt(2);
    EXPECT_EQ(host.Save(TheModule(), "ignored", record), ResultCode::WERR);
    EXPECT_LE(host.outputSize(), 1000u);
    EXPECT_NE(host.output(), nullptr);
    return;
  }
#if defined(__linux__)
  // A full disk: a file this small stays in the stream's buffer until it is flushed; the rows
  // of a large one pass by the buffer in blocks, the first of which fails.
  for (int32_t side : {2, 400}) {
    test::ControlledHost full;
    full.AddImage(MakeImage(24, side, side, Bytes(size_t{3} * side * side, 9)));
    // Cleared on each pass, so that ENOSPC below comes from this save and not from the one before.
    errno = 0;
    EXPECT_EQ(full.Save(TheModule(), "/dev/full", record), ResultCode::WERR) << side;
    EXPECT_EQ(errno, ENOSPC) << side;
  }
#else
  GTEST_SKIP() << "no full device here";
#endif
}

std::string Header(char magic, uint32_t width, uint32_t height) {
  std::string header = "P" + std::string(1, magic) + "\n" + std::to_string(width) + " " +
                       std::to_string(height) + "\n";
  // Bitmaps (P1 and P4) have no maximum value line: '4', 2, 3 ends after "2 3", while '6', 2, 3
  // goes on with "255".
  return magic == '1' || magic == '4' ? header : header + "255\n";
}

}  // namespace test
