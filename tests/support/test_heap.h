// The global operator new and delete of the test program that links test_heap.cpp, replaced so
// that its tests can make allocations fail and measure the heap. On Linux the module's own
// allocations come here too. On Windows the module allocates through the C++ run-time DLL,
// whose operator new a program cannot replace for the DLLs beside it: there only the program's
// own code is seen, and the heap is not measured.
#ifndef VORM_TESTS_SUPPORT_TEST_HEAP_H
#define VORM_TESTS_SUPPORT_TEST_HEAP_H

#include <cstddef>

namespace test {

// True where the module's allocations come here.
bool HeapSeesTheModule();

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

// While it lives, the k-th allocation (counted from 1) made outside the host's own code fails,
// and only that one; with onward, every one after it too, as memory that stays exhausted; with
// hostCodeToo, the host's own allocations count and fail as well.
class FailAllocationAt {
 public:
  explicit FailAllocationAt(int k, bool onward = false, bool hostCodeToo = false);
  FailAllocationAt(const FailAllocationAt&) = delete;
  FailAllocationAt& operator=(const FailAllocationAt&) = delete;
  ~FailAllocationAt();

  // Whether the k-th allocation was reached (and refused).
  bool reached() const;
  // The allocations counted so far.
  int counted() const;
};

// Starts a new peak from the bytes in use now (Linux only; 0 elsewhere).
void ResetHeapPeak();
// The most bytes in use, above those in use at the last reset.
size_t HeapPeakSinceReset();

}  // namespace test

#endif
