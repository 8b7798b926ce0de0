// The module of the build tree, loaded once per benchmark program as a host loads it.
#ifndef VORM_BENCH_BENCH_MODULE_H
#define VORM_BENCH_BENCH_MODULE_H

#include <cstdlib>

#include "host/module.h"

inline const host::Module& TheModule() {
  static host::Module* module = [] {
    auto* loaded = new host::Module;
    if (!loaded->Load()) std::abort();
    return loaded;
  }();
  return *module;
}

#endif
