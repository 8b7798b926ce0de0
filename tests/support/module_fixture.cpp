/*
 * Loads the module on first use and ends the program if that fails.
 */
#include "support/module_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace test {

const host::Module& TheModule() {
  // Never deleted, so it stays usable while other statics are destroyed.
  static host::Module* module = [] {
    auto* loaded = new host::Module;
    if (!loaded->Load()) {
      ADD_FAILURE() << "cannot load the module: " << loaded->error();
      std::abort();
    }
    return loaded;
  }();
  return *module;
}

const char* InputName(Input input) {
  return input == Input::kFile ? "File" : "Memory";
}

}  // namespace test
