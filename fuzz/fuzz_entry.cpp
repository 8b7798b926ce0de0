// The libFuzzer entry of one target, chosen when the program is built (VORM_FUZZ_TARGET).
#include "fuzz/fuzz_targets.h"
#include "fuzz/static_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::VORM_FUZZ_TARGET(fuzz::StaticModule(), data, size);
  return 0;
}
