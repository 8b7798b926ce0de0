// vorm-host: drives the module's exports from the command line, as a host application does.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/cli/verbs.h"

namespace {

struct Verb {
  const char* name;
  int (*run)(const host::Module&, const cli::Arguments&);
  const char* summary;
};

const Verb kVerbs[] = {
    {"formats", cli::Formats, "list the formats the module registers"},
    {"info", cli::Info, "show format, size, depth and description of files"},
    {"load", cli::Load, "decode files and show their size and the time taken"},
};

int Usage() {
  std::fprintf(stderr, "usage: vorm-host [--module PATH] VERB [ARGS...]\nverbs:\n");
  for (const Verb& verb : kVerbs)
    std::fprintf(stderr, "  %-9s %s\n", verb.name, verb.summary);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modulePath = host::Module::DefaultPath();
  int arg = 1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--module") == 0) {
    modulePath = argv[arg + 1];
    arg += 2;
  }
  if (arg >= argc) return Usage();
  const Verb* verb = nullptr;
  for (const Verb& candidate : kVerbs) {
    if (std::strcmp(candidate.name, argv[arg]) == 0) verb = &candidate;
  }
  if (verb == nullptr) return Usage();
  host::Module module;
  if (!module.Load(modulePath)) {
    std::fprintf(stderr, "vorm-host: %s\n", module.error().c_str());
    return 1;
  }
  return verb->run(module, cli::Arguments(argv + arg + 1, argv + argc));
}
