// The libFuzzer entry of one target, chosen when the program is built (VORM_FUZZ_TARGET).
#include "fuzz/fuzz_targets.h"
#include "fuzz/static_module.h"

// A request the allocator cannot meet answers null, as the system's does: the module's
// allocations that may fail are made so and answer OMEM, which AddressSanitizer's 32-bit
// allocator would otherwise turn into an abort well below the fuzzer's memory limit.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::VORM_FUZZ_TARGET(fuzz::StaticModule(), data, size);
  return 0;
}
