// vorm-host: drives the module's exports from the command line, as a host application does.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/cli/progress_bar.h"
#include "host/cli/verbs.h"

namespace cli {

int UsageError(const VerbSpec& spec, const std::string& message) {
  std::fprintf(stderr, "vorm-host %s: %s (see vorm-host %s --help)\n", spec.name, message.c_str(),
               spec.name);
  return 2;
}

int FailureStatus(ResultCode) {
  return Interrupted() ? 130 : 1;
}

}  // namespace cli

namespace {

const cli::Verb* const kVerbs[] = {&cli::kFormats, &cli::kInfo, &cli::kLoad, &cli::kThumb,
                                   &cli::kConvert};

int Usage(std::FILE* stream) {
  std::fprintf(stream,
               "usage: vorm-host [--module PATH] VERB [OPTIONS] [FILES...]\n"
               "Drives the vorm module as a host application does.\n\nverbs:\n");
  for (const cli::Verb* verb : kVerbs) {
    std::fprintf(stream, "  %-9s %s\n", verb->spec.name, verb->spec.summary);
  }
  std::fprintf(stream,
               "\n--module PATH loads another module than the one beside vorm-host.\n"
               "vorm-host VERB --help shows a verb's options.\n");
  return stream == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string modulePath = host::Module::DefaultPath();
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--module") == 0) {
    if (arg + 1 >= argc) return Usage(stderr);
    modulePath = argv[arg + 1];
    arg += 2;
  }
  if (arg >= argc) return Usage(stderr);
  if (std::strcmp(argv[arg], "--help") == 0 || std::strcmp(argv[arg], "help") == 0) {
    return Usage(stdout);
  }
  const cli::Verb* verb = nullptr;
  for (const cli::Verb* candidate : kVerbs) {
    if (std::strcmp(candidate->spec.name, argv[arg]) == 0) verb = candidate;
  }
  if (verb == nullptr) {
    std::fprintf(stderr, "vorm-host: unknown verb %s\n", argv[arg]);
    return Usage(stderr);
  }
  std::string error;
  std::optional<cli::ParsedOptions> options =
      cli::ParseOptions(verb->spec, std::vector<std::string>(argv + arg + 1, argv + argc), &error);
  if (!options) return cli::UsageError(verb->spec, error);
  if (options->has("--help")) {
    cli::PrintHelp(verb->spec);
    return 0;
  }
  host::Module module;
  if (!module.Load(modulePath)) {
    std::fprintf(stderr, "vorm-host: %s\n", module.error().c_str());
    return 1;
  }
  cli::CatchInterrupt();
  return verb->run(module, *options);
}
