// What the reference host's context commits for the pixel buffers it hands out: no more than
// the input of a load can fill, whatever its header claims.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "host/host_context.h"
#include "support/module_fixture.h"
#include "support/test_files.h"

namespace {

#if defined(__linux__)
// The kibibytes of a line of /proc/self/status ("VmHWM:", "VmRSS:").
uint64_t StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  uint64_t value = 0;
  while (status >> name) {
    if (name == field && status >> value) return value;
    status.ignore(4096, '\n');
  }
  ADD_FAILURE() << "no " << field;
  return 0;
}

// Starts the peak resident size of this process afresh at the present size; false where the
// system does not let it.
bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

class ShortFile : public testing::TestWithParam<test::Input> {};

// A header that claims 8000 x H pixels (a buffer of 256 MB) over two bytes of data: the load
// fails, and at no time did the process hold more than a few MB beyond what it held before.
// Each input kind claims its own height, so that neither is served a buffer the other left in
// the pool.
TEST_P(ShortFile, CommitsNoPagesItsDataCannotFill) {
  const bool memory = GetParam() == test::Input::kMemory;
  const std::string file = std::string("P5\n8000 ") + (memory ? "7999" : "7998") + "\n255\nAB";
  const std::string path = test::ScratchPath("claims.pgm");
  test::WriteFile(path, test::ToBytes(file));
  host::HostContext host;
  if (memory) host.UseMemoryInput(file.data(), static_cast<uint32_t>(file.size()));
  if (!ResetPeakResident()) GTEST_SKIP() << "no /proc/self/clear_refs";
  const uint64_t before = StatusKiB("VmRSS:");
  EXPECT_EQ(host.Load(test::TheModule(), path, FormatCode::PGM), ResultCode::BADI);
  EXPECT_EQ(host.counters().allocPixels, 1);
  EXPECT_LT(StatusKiB("VmHWM:") - before, uint64_t{16} << 10);
}

INSTANTIATE_TEST_SUITE_P(Streams, ShortFile, test::BothInputs(), test::InputTestName);
#endif

}  // namespace
