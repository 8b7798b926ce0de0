// What the host's records show after a call: the progress it saw, and that a failed call left
// nothing behind.
#ifndef VORM_TESTS_SUPPORT_HOST_CHECKS_H
#define VORM_TESTS_SUPPORT_HOST_CHECKS_H

#include <cstdint>
#include <vector>

#include "host/host_context.h"

namespace test {

// The current field of every report, in order.
std::vector<int32_t> Currents(const host::HostContext& host);

// No image appended, every pixel buffer given back, one FreePixels (null included) for each of
// the allocCalls AllocPixels calls.
void ExpectNothingLeft(const host::HostContext& host, int allocCalls);

}  // namespace test

#endif
