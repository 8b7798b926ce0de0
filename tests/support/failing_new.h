// Failing allocations on request: the test program that links this replaces the global
// operator new, so that a test can make the large allocations of the code under test fail.
#ifndef VORM_TESTS_SUPPORT_FAILING_NEW_H
#define VORM_TESTS_SUPPORT_FAILING_NEW_H

#include <cstddef>

namespace test {

// While it lives, allocations of at least minBytes fail once `succeeding` of them have been
// granted: operator new throws std::bad_alloc, its nothrow form answers null.
class FailingAllocations {
 public:
  explicit FailingAllocations(size_t minBytes, int succeeding = 0);
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  ~FailingAllocations();

  // Allocations refused so far.
  int failures() const;
};

}  // namespace test

#endif
