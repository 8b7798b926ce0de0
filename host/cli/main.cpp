// vorm-host: drives the module's exports from the command line, as a host application does.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/cli/batch.h"
#include "host/cli/stop.h"
#include "host/cli/verbs.h"
#include "host/module_version.h"
#include "platform/host/heap_reuse.h"
#include "platform/host/stop_signals.h"
#include "platform/host/terminal.h"

namespace cli {

int UsageError(const VerbSpec& spec, const std::string& message) {
  std::fprintf(stderr, "vorm-host %s: %s (see vorm-host %s --help)\n", spec.name, message.c_str(),
               spec.name);
  return 2;
}

}  // namespace cli

namespace {

// Only addresses are taken here, so the order in which the files' tables are initialised doesn't
// matter. The usage text lists the verbs in this order, and a verb missing here can't be called.
const cli::Verb* const kVerbs[] = {&cli::kFormats, &cli::kInfo, &cli::kLoad, &cli::kThumb,
                                   &cli::kConvert};

// The stream decides the status: help that was asked for goes to stdout and answers 0, a usage
// mistake goes to stderr and answers 2.
int Usage(std::FILE* stream) {
  std::fprintf(stream,
               "usage: vorm-host [--module PATH] VERB [OPTIONS] [FILES...]\n"
               "       vorm-host [--module PATH] --version\n"
               "Drives the vorm module as a host application does.\n\nverbs:\n");
  for (const cli::Verb* verb : kVerbs) {
    // Summaries of several lines continue under their first.
    std::string summary = verb->spec.summary;
    // The 12 spaces match the columns before a summary: two, nine for the name, one. Stepping n by
    // 12 passes the newline just put in, which would otherwise be found again without end.
    for (size_t n = 0; (n = summary.find('\n', n)) != std::string::npos; n += 12)
      summary.replace(n, 1, "\n            ");
    std::fprintf(stream, "  %-9s %s\n", verb->spec.name, summary.c_str());
  }
  std::fprintf(stream,
               "\n--module PATH loads another module than the one installed with vorm-host.\n"
               "vorm-host VERB --help shows a verb's options.\n");
  return stream == stdout ? 0 : 2;
}

// The program's version and the module it loaded.
int Version(const std::string& modulePath) {
  // Printed before the module is loaded, so the program's version shows even when loading fails.
  std::printf("vorm-host %s\n", VORM_VERSION);
  host::Module module;
  if (!module.Load(modulePath)) {
    std::fprintf(stderr, "vorm-host: %s\n", module.error().c_str());
    return 1;
  }
  // A module of another build may carry no version: that is said, not an error.
  std::string moduleVersion, error;
  if (!host::ModuleVersion(module.path(), &moduleVersion, &error))
    moduleVersion = "(no version: " + error + ")";
  std::printf("module %s %s\n", module.path().c_str(), moduleVersion.c_str());
  return 0;
}

// The program after its stop signals are caught.
int Run(int argc, char** argv) {
  std::string modulePath = host::Module::DefaultPath();
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--module") == 0) {
    if (arg + 1 >= argc) return Usage(stderr);
    modulePath = argv[arg + 1];
    arg += 2;
  }
  if (arg >= argc) return Usage(stderr);
  const std::string first = argv[arg];
  if (first == "--help" || first == "-h" || first == "help") return Usage(stdout);
  if (first == "--version") return Version(modulePath);
  const cli::Verb* verb = nullptr;
  for (const cli::Verb* candidate : kVerbs) {
    if (first == candidate->spec.name) verb = candidate;
  }
  if (verb == nullptr) {
    std::fprintf(stderr, "vorm-host: unknown verb %s\n", first.c_str());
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
  // A stop that came while the program started: nothing was done, and that is said.
  if (cli::Interrupted()) {
    std::fprintf(stderr, "vorm-host: interrupted\n");
    return cli::StopStatus();
  }
  return verb->run(module, *options);
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, so that a stop as the program starts is seen rather than ending it.
  platform::CatchStopSignals();
  platform::KeepHeapForReuse();
  platform::PrintUtf8();
  return cli::Guarded("vorm-host", [&] { return Run(argc, argv); });
}
