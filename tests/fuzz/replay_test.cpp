// Every seed and every input that ever failed a fuzz target, replayed through the loaded
// module on this target. A failed check ends the program with its message.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/fuzz_targets.h"
#include "support/module_fixture.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

class Replay : public testing::TestWithParam<fuzz::Target> {};

TEST_P(Replay, EveryCorpusInputPassesItsChecks) {
  int replayed = 0;
  for (const char* corpus : {"seeds", "regressions"}) {
    fs::path folder = fs::path(VORM_FUZZ_CORPUS) / corpus / GetParam().name;
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      test::Bytes bytes = test::ReadFile(entry.path().string());
      SCOPED_TRACE(entry.path().string());
      GetParam().run(test::TheModule(), bytes.data(), bytes.size());
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0) << "no corpus for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(fuzz::kTargets),
                         [](const testing::TestParamInfo<fuzz::Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
