// The module's exports linked into the fuzzer itself, seen as a host sees a loaded module.
#ifndef VORM_FUZZ_STATIC_MODULE_H
#define VORM_FUZZ_STATIC_MODULE_H

#include "host/module.h"

namespace fuzz {

const host::Module& StaticModule();

}  // namespace fuzz

#endif
