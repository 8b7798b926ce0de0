#include "host/cli/image_output.h"

#include <cstdio>
#include <filesystem>

#include "host/cli/call_input.h"
#include "host/cli/progress_bar.h"
#include "host/cli/verbs.h"
#include "host/code_names.h"
#include "host/png_writer.h"

namespace cli {

const std::vector<OptionSpec>& OutputOptions() {
  static const std::vector<OptionSpec> options = {
      {"--format", "pbm|pgm|ppm|raw|png", "the format to write (default: by OUT's extension)"},
      {"--to", "FORMAT", "the same as --format"},
      {"--ascii", nullptr, "write P1, P2 or P3 instead of P4, P5 or P6"},
      {"--grey", nullptr, "write grey values"},
      {"--no-dither", nullptr, "reduce to black and white without error diffusion (PBM)"},
      {"--tree-depth", "N", "depth of the colour tree for the reduction (default 8)"},
  };
  return options;
}

namespace {

struct FormatName {
  const char* name;
  OutputFormat format;
};

const FormatName kFormats[] = {
    {"pbm", {false, FormatCode::PBM, "pbm"}}, {"pgm", {false, FormatCode::PGM, "pgm"}},
    {"ppm", {false, FormatCode::PPM, "ppm"}}, {"pnm", {false, FormatCode::PPM, "ppm"}},
    {"raw", {false, FormatCode::RAW, "raw"}}, {"png", {true, FormatCode::PPM, "png"}},
};

std::optional<OutputFormat> Named(const std::string& name) {
  for (const FormatName& entry : kFormats) {
    if (name == entry.name) return entry.format;
  }
  return std::nullopt;
}

std::string Extension(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot + 1);
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// A failed write leaves no partial file behind; what is not a plain file (/dev/null, a pipe) is
// left alone.
void RemovePartialOutput(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) std::filesystem::remove(path, error);
}

int Failed(const std::string& path, ResultCode result) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), host::Describe(result).c_str());
  return FailureStatus(result);
}

}  // namespace

std::optional<OutputFormat> ChooseOutput(const ParsedOptions& options, const std::string& out,
                                         const char* fallback, std::string* error) {
  std::string name = options.value("--format", options.value("--to", Extension(out)));
  if (name.empty() && fallback != nullptr) name = fallback;
  std::optional<OutputFormat> format = Named(name);
  if (!format) {
    *error = name.empty() ? "no format for " + out + "; use --format" : "unknown format " + name;
  } else if (format->png && !host::PngAvailable()) {
    *error = "this build writes no PNG (libpng was not found)";
    format.reset();
  }
  return format;
}

int WriteImage(const host::Module& module, host::HostContext& host, const std::string& out,
               const OutputFormat& format, const ParsedOptions& options, bool bars) {
  std::string error;
  if (format.png) {
    if (!host::WritePng(out, *host.image(0), &error)) {
      std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
      RemovePartialOutput(out);
      return 1;
    }
    return 0;
  }
  std::optional<long> treeDepth = ParseNumber(options.value("--tree-depth", "8"), 0);
  if (!treeDepth) {
    std::fprintf(stderr, "vorm-host: --tree-depth needs a number of at least 0\n");
    return 2;
  }
  pix::PPMSave save(format.format);
  save.binary = options.has("--ascii") ? 0 : 1;
  save.grey = options.has("--grey") ? 1 : 0;
  save.dither = options.has("--no-dither") ? 0 : 1;
  save.treeDepth = static_cast<int32_t>(*treeDepth);
  const bool memory = options.has("--memory");
  if (memory) {
    host.UseMemoryOutput(true);
  } else {
    host.UseFiles();
  }
  ResultCode result;
  {
    ProgressBar bar(host, bars, out);
    result = host.Save(module, out, &save);
  }
  if (result != ResultCode::RCOK) {
    if (!memory) RemovePartialOutput(out);
    return Failed(out, result);
  }
  if (memory && !WriteMemoryOutput(host, out, &error)) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

std::string OutputPathIn(const std::string& folder, const std::string& input,
                         const OutputFormat& format) {
  size_t slash = input.find_last_of("/\\");
  std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot != 0) name = name.substr(0, dot);
  return folder + "/" + name + "." + format.extension;
}

}  // namespace cli
