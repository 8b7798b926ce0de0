#include <cstdio>
#include <optional>
#include <string>

#include "host/cli/call_input.h"
#include "host/cli/progress_bar.h"
#include "host/cli/verbs.h"
#include "host/code_names.h"
#include "host/format_choice.h"
#include "host/host_context.h"

namespace cli {

namespace {

// The Netpbm format to write: --format, or else OUT's extension.
std::optional<FormatCode> OutputFormat(const ParsedOptions& options, const std::string& out) {
  struct Name {
    const char* name;
    FormatCode format;
  };
  static const Name kNames[] = {
      {"pbm", FormatCode::PBM}, {"pgm", FormatCode::PGM}, {"ppm", FormatCode::PPM}};
  if (options.has("--format")) {
    for (const Name& name : kNames) {
      if (options.value("--format") == name.name) return name.format;
    }
    return std::nullopt;
  }
  std::optional<FormatCode> format = host::FormatForExtension(out);
  if (format == FormatCode::RAW) return std::nullopt;
  return format;
}

int Fail(const std::string& path, ResultCode result) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), host::Describe(result).c_str());
  return FailureStatus(result);
}

int Run(const host::Module& module, const ParsedOptions& options) {
  if (options.operands().size() != 2) return UsageError(kConvert.spec, "give IN and OUT");
  const std::string& in = options.operands()[0];
  const std::string& out = options.operands()[1];
  std::optional<FormatCode> format = OutputFormat(options, out);
  if (!format) return UsageError(kConvert.spec, "no Netpbm format for " + out + "; use --format");
  std::optional<long> treeDepth = ParseNumber(options.value("--tree-depth", "8"), 0);
  if (!treeDepth) return UsageError(kConvert.spec, "--tree-depth needs a number of at least 0");

  const bool memory = options.has("--memory");
  const bool bars = BarsWanted(options.has("--quiet"));
  host::HostContext host;
  CallInput input;
  std::string error;
  if (!input.Prepare(host, in, memory, &error)) {
    std::fprintf(stderr, "%s: %s\n", in.c_str(), error.c_str());
    return 1;
  }
  ResultCode result;
  {
    ProgressBar bar(host, bars, in);
    result = host.Load(module, input.path(), host::FormatForFile(in));
  }
  if (result != ResultCode::RCOK) return Fail(in, result);

  pix::PPMSave save(*format);
  save.binary = options.has("--ascii") ? 0 : 1;
  save.grey = options.has("--grey") ? 1 : 0;
  save.dither = options.has("--no-dither") ? 0 : 1;
  save.treeDepth = static_cast<int32_t>(*treeDepth);
  if (memory) {
    host.UseMemoryOutput(true);
  } else {
    host.UseFiles();
  }
  {
    ProgressBar bar(host, bars, out);
    result = host.Save(module, out, &save);
  }
  if (result != ResultCode::RCOK) return Fail(out, result);
  if (memory && !WriteMemoryOutput(host, out, &error)) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  const Image& image = *host.image(0);
  std::printf("%s: %s, %d x %d\n", out.c_str(), host::CodeLetters(*format).c_str(), image.width,
              image.height);
  return 0;
}

}  // namespace

const Verb kConvert = {
    {"convert",
     "IN OUT",
     "Load IN through the module and save its image as OUT (PBM, PGM or PPM).",
     {{"--format", "pbm|pgm|ppm", "the format to write (default: by OUT's extension)"},
      {"--ascii", nullptr, "write P1, P2 or P3 instead of P4, P5 or P6"},
      {"--grey", nullptr, "write grey values"},
      {"--no-dither", nullptr, "reduce to black and white without error diffusion (PBM)"},
      {"--tree-depth", "N", "depth of the colour tree for the reduction (default 8)"}}},
    Run};

}  // namespace cli
