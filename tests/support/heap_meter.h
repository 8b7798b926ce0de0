// Bytes of the global heap in use, counted by replacing the global operator new and delete in
// the program that links this file. On Linux the module's own allocations go through them too.
// On Windows the C++ run-time DLL keeps its own operator new, which a program cannot replace
// for the DLLs beside it, so nothing is replaced or counted there.
#ifndef VORM_TESTS_SUPPORT_HEAP_METER_H
#define VORM_TESTS_SUPPORT_HEAP_METER_H

#include <cstddef>

namespace test {

// True where the module's allocations are counted.
bool HeapMeterSeesTheModule();

// Starts a new peak from the bytes in use now.
void ResetHeapPeak();
// The most bytes in use, above those in use at the last reset.
size_t HeapPeakSinceReset();

}  // namespace test

#endif
