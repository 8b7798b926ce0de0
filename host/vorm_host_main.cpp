// vorm-host: drives the module's exports from the command line, as a host application does.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/code_names.h"
#include "host/descriptor_list.h"
#include "host/module.h"

namespace {

// Gives exit code 2 for a wrong command line, apart from the 1 that main returns when the module
// does not load.
int Usage() {
  std::fprintf(stderr,
               "usage: vorm-host [--module PATH] VERB ...\n"
               "verbs:\n"
               "  formats    list the formats the module registers\n");
  return 2;
}

int Formats(const host::Module& module) {
  host::DescriptorList descriptors;
  module.GetFilterInfo(host::NewFormatDescriptor, &descriptors.list);
  // With no descriptors the loop prints nothing, and the verb still succeeds.
  for (uint32_t i = 0; i < descriptors.count(); ++i) {
    const FormatDescriptor& d = *descriptors.at(i);
    std::printf("%-4s  %-7s  .%-4s  %s%s\n", host::CodeLetters(d.format).c_str(),
                d.pattern[0] != 0 ? d.pattern : "-", d.extension, d.filter,
                d.rawMark != 0 ? "  (raw mark)" : "");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modulePath = host::Module::DefaultPath();
  int arg = 1;
  // The option counts only as the first argument and with a value after it. A lone "--module"
  // stays in place and is taken as the verb, which ends in the usage text.
  if (arg + 1 < argc && std::strcmp(argv[arg], "--module") == 0) {
    modulePath = argv[arg + 1];
    arg += 2;
  }
  // Tested before the load, so a command line without a verb never touches the module. An unknown
  // verb is noticed only after a successful load.
  if (arg >= argc) return Usage();
  host::Module module;
  if (!module.Load(modulePath)) {
    std::fprintf(stderr, "vorm-host: %s\n", module.error().c_str());
    return 1;
  }
  std::string verb = argv[arg];
  if (verb == "formats") return Formats(module);
  return Usage();
}
