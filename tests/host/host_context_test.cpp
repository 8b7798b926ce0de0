// What the reference host's context commits for the pixel buffers it hands out: no more than
// the input of a load can fill, whatever its header claims.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "host/host_context.h"
#include "support/module_fixture.h"
#include "support/test_files.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

#if defined(__linux__)
// The bytes of this process resident in memory.
uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

class ShortFile : public testing::TestWithParam<test::Input> {};

// A header that claims 8000 x H pixels (a buffer of 256 MB) over two bytes of data: the load
// fails, and the buffer, kept by the pool for the next picture of its size, holds no more pages
// than the first huge page that chose their kind. Each input kind claims its own height, so
// that neither is served the other's kept buffer.
TEST_P(ShortFile, CommitsNoPagesItsDataCannotFill) {
  const bool memory = GetParam() == test::Input::kMemory;
  const std::string file = std::string("P5\n8000 ") + (memory ? "7999" : "7998") + "\n255\nAB";
  const std::string path = test::ScratchPath("claims.pgm");
  test::WriteFile(path, test::ToBytes(file));
  host::HostContext host;
  if (memory) host.UseMemoryInput(file.data(), static_cast<uint32_t>(file.size()));
  const uint64_t before = ResidentBytes();
  EXPECT_EQ(host.Load(test::TheModule(), path, FormatCode::PGM), ResultCode::BADI);
  EXPECT_EQ(host.counters().allocPixels, 1);
  EXPECT_LT(ResidentBytes() - before, uint64_t{16} << 20);
}

INSTANTIATE_TEST_SUITE_P(Streams, ShortFile, test::BothInputs(), test::InputTestName);
#endif

}  // namespace
