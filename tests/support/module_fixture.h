// The module of the build tree, loaded once per test program the way a host loads it.
#ifndef VORM_TESTS_SUPPORT_MODULE_FIXTURE_H
#define VORM_TESTS_SUPPORT_MODULE_FIXTURE_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "host/host_context.h"
#include "host/module.h"

namespace test {

const host::Module& TheModule();

// Where a reading call takes its data from; every decoding test runs over both.
enum class Input { kFile, kMemory };

const char* InputName(Input input);
inline void PrintTo(Input input, std::ostream* os) {
  *os << InputName(input);
}

// Both kinds of input, and test names after them, for suites run over each:
// INSTANTIATE_TEST_SUITE_P(Streams, Suite, test::BothInputs(), test::InputTestName);
inline auto BothInputs() {
  return testing::Values(Input::kFile, Input::kMemory);
}
inline std::string InputTestName(const testing::TestParamInfo<Input>& info) {
  return InputName(info.param);
}

// Names after a case of a table and the kind of input, for suites over both:
// INSTANTIATE_TEST_SUITE_P(Cases, Suite, testing::Combine(testing::ValuesIn(kCases),
//                          test::BothInputs()), test::CaseInputTestName<Case>);
template <typename Case>
std::string CaseInputTestName(const testing::TestParamInfo<std::tuple<Case, Input>>& info) {
  return std::string(std::get<0>(info.param).name) + InputName(std::get<1>(info.param));
}

}  // namespace test

#endif
