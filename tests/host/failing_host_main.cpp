// The main of vorm-host-failing, a test build of vorm-host whose allocations fail on request
// (support/test_heap.h), counted from main on: the statics built before it are not the
// program's work. On Linux the module's allocations and the C++ library's count too; on
// Windows only the program's own.
//
// VORM_FAIL_ALLOCATION=K refuses the K-th allocation (counted from 1) and grants the rest;
// K+ refuses the K-th and every one after it, as memory that stays exhausted.
// VORM_ALLOCATION_TALLY=FILE receives the number of allocations made, as the program ends.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "support/test_heap.h"

// vorm-host's main, renamed for this build.
int VormHostMain(int argc, char** argv);

int main(int argc, char** argv) {
  long failAt = INT_MAX;  // counts without refusing
  bool onward = false;
  if (const char* text = std::getenv("VORM_FAIL_ALLOCATION")) {
    char* end = nullptr;
    failAt = std::strtol(text, &end, 10);
    onward = *end == '+';
  }
  test::FailAllocationAt failing(static_cast<int>(failAt), onward, true);
  const int status = VormHostMain(argc, argv);
  if (const char* name = std::getenv("VORM_ALLOCATION_TALLY")) {
    if (std::FILE* file = std::fopen(name, "w")) {
      std::fprintf(file, "%d\n", failing.counted());
      std::fclose(file);
    }
  }
  return status;
}
