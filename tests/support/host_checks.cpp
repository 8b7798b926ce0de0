/*
 * Turns the host's own records into a list to compare, or into EXPECT checks that let the calling
 * test go on after a mismatch.
 */
#include "support/host_checks.h"

#include <gtest/gtest.h>

namespace test {

std::vector<int32_t> Currents(const host::HostContext& host) {
  std::vector<int32_t> currents;
  for (const host::ProgressReport& r : host.reports())
    currents.push_back(r.current);
  return currents;
}

void ExpectNothingLeft(const host::HostContext& host, int allocCalls) {
  EXPECT_EQ(host.imageCount(), 0u);
  EXPECT_EQ(host.livePixelBuffers(), 0u) << "every buffer is given back";
  EXPECT_EQ(host.counters().allocPixels, allocCalls);
  // Calls with null have their own counter, hence the sum.
  EXPECT_EQ(host.counters().freePixels + host.counters().freePixelsNull, allocCalls);
}

}  // namespace test
