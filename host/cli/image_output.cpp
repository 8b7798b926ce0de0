/*
 * Turns the command line's output options into a plan, then writes the host's first image by that
 * plan. ChooseOutput settles the format and refuses options that do not fit it before any picture
 * is touched; WriteImage later adjusts the loaded pixels where the plan asks for it and sends them
 * either to the PNG writer or through the module's save. Both ways write to the same OutputTarget,
 * and the result counts only once WriteImage has committed it, so a failure or a stop signal on
 * the way returns before that commit.
 */
#include "host/cli/image_output.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/cli/batch.h"
#include "host/cli/picture_forms.h"
#include "host/cli/progress_bar.h"
#include "host/cli/stop.h"
#include "host/code_names.h"
#include "host/png_writer.h"

namespace cli {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. An option added here that suits only some formats needs a row in kScopes too; without
// one it is accepted for every format.
const std::vector<OptionSpec>& OutputOptions() {
  static const std::vector<OptionSpec> options = {
      {"--format", "pbm|pgm|ppm|pnm|raw|png", "the format to write (default: by OUT's extension)"},
      {"--to", "FORMAT", "the same as --format"},
      {"--ascii", nullptr, "PBM, PGM, PPM: write P1, P2 or P3 instead of P4, P5 or P6"},
      {"--grey", nullptr, "PPM, RAW: write grey values (PGM output is always grey)"},
      {"--red-channel", nullptr,
       "PGM: write each pixel's red sample instead of its grey value (the module's own "
       "choice when the host does not ask for grey)"},
      {"--bw", "tree|grey",
       "PBM: tree (the default) is the module's reduction, two colour clusters of the "
       "picture, the darker one black; grey dithers the brightness against black and white"},
      {"--no-dither", nullptr, "PBM: reduce to black and white without error diffusion"},
      {"--tree-depth", "N", "PBM with --bw tree: depth of the colour tree, 0 to 8 (default 8)"},
      {"--alpha", nullptr, "RAW: 4 bytes per pixel, alpha last (default: 3, red first)"},
  };
  return options;
}

namespace {

// The outputs each shaping option means something for.
enum Outputs : unsigned { kPbm = 1, kPgm = 2, kPpm = 4, kRaw = 8, kPng = 16 };

// One row per option: outputs is a mask of the Outputs bits it applies to, names the same set in
// words for the refusal message. The two are kept in step by hand.
struct OptionScope {
  const char* option;
  unsigned outputs;
  const char* names;
};

const OptionScope kScopes[] = {
    {"--ascii", kPbm | kPgm | kPpm, "PBM, PGM and PPM"},
    {"--grey", kPgm | kPpm | kRaw, "PGM, PPM and RAW"},
    {"--red-channel", kPgm, "PGM"},
    {"--bw", kPbm, "PBM"},
    {"--no-dither", kPbm, "PBM"},
    {"--tree-depth", kPbm, "PBM"},
    {"--alpha", kRaw, "RAW"},
};

// PNG is tested first because it is a flag beside the module's format code, not one of the codes.
// A code outside the switch gives 0, which matches no mask, so every option in kScopes is refused
// for it.
unsigned OutputKind(const host::FileFormat& format) {
  if (format.png) return kPng;
  switch (format.format) {
    case FormatCode::PBM:
      return kPbm;
    case FormatCode::PGM:
      return kPgm;
    case FormatCode::PPM:
      return kPpm;
    case FormatCode::RAW:
      return kRaw;
  }
  return 0;
}

std::optional<OutputPlan> Refuse(std::string* error, const std::string& message) {
  *error = message;
  return std::nullopt;
}

// --bw and --tree-depth: how a PBM is reduced to black and white.
bool ParseBw(const ParsedOptions& options, OutputPlan* plan, std::string* error) {
  const std::string bw = options.value("--bw", "tree");
  if (bw != "tree" && bw != "grey") {
    *error = "--bw needs tree or grey";
    return false;
  }
  plan->greyBw = bw == "grey";
  // Tests whether the option was given, not its value: --tree-depth 8 with --bw grey is refused
  // although 8 is the default.
  if (plan->greyBw && options.has("--tree-depth")) {
    *error = "--tree-depth sets the colour tree of --bw tree; --bw grey has none";
    return false;
  }
  std::optional<int64_t> depth = ParseNumber(options.value("--tree-depth", "8"), 0, 8);
  if (!depth) {
    *error = "--tree-depth needs 0 to 8 (0 and 1: chosen by the number of colours)";
    return false;
  }
  plan->treeDepth = static_cast<int32_t>(*depth);
  return true;
}

// A stop signal takes precedence over the message, since the error that follows a stop is usually
// just its consequence.
int Failed(const std::string& label, const std::string& message) {
  PrintLine(stderr, label + ": " + (Interrupted() ? "interrupted" : message));
  return FailureStatus();
}

int WritePngFile(host::HostContext& host, OutputTarget& target, const std::string& label,
                 bool bars) {
  std::string error;
  std::FILE* stream = target.OpenStream(&error);
  if (stream == nullptr) return Failed(label, error);
  const Image& image = *host.image(0);
  bool written;
  {
    // The bar's scope closes before any failure line is printed, so the two do not share a
    // terminal line.
    ProgressBar bar(bars, label);
    written = host::WritePng(
        stream, image, [&](int32_t row) { return bar.Show("writing PNG...", row, image.height); },
        &error);
    if (written) bar.Show("writing PNG...", image.height, image.height);
  }
  std::string closeError;
  // The stream is closed even after a failed write, but a close error counts only when the writing
  // succeeded; otherwise the first error is the one reported.
  if (!target.CloseStream(stream, &closeError) && written) {
    written = false;
    error = closeError;
  }
  return written ? 0 : Failed(label, error);
}

int SaveThroughModule(const host::Module& module, host::HostContext& host, OutputTarget& target,
                      const OutputPlan& plan, const std::string& label, bool bars) {
  pix::PPMSave save(plan.format.format);
  save.binary = plan.binary ? 1 : 0;
  save.grey = plan.grey ? 1 : 0;
  save.dither = plan.dither ? 1 : 0;
  save.treeDepth = plan.treeDepth;
  // Standard output cannot be given to the module as a path, so the module saves into the host's
  // memory and the bytes are passed on to the target below.
  const bool memory = plan.memory || target.standardOutput();
  if (memory) {
    host.UseMemoryOutput(true);
  } else {
    // Reading may have left the host set to memory input or output, so files are asked for
    // explicitly.
    host.UseFiles();
  }
  ResultCode result;
  int reason;
  {
    ProgressBar bar(host, bars, label);
    // The module tells no reason; a failed write leaves the system's in errno.
    errno = 0;
    result = host.Save(module, target.path(), &save);
    // Taken before the bar is destroyed, as its last output could overwrite errno.
    reason = errno;
  }
  if (result != ResultCode::RCOK) return Failed(label, host::Describe(result, reason));
  std::string error;
  if (memory && !target.Write(host.output(), host.outputSize(), &error)) {
    return Failed(label, error);
  }
  return 0;
}

}  // namespace

std::string ExtensionFor(const OutputPlan& plan) {
  std::string extension = plan.format.png ? "png" : host::CodeLetters(plan.format.format);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::optional<OutputPlan> ChooseOutput(const ParsedOptions& options, const std::string& out,
                                       const char* fallback, std::string* error) {
  if (options.has("--format") && options.has("--to")) {
    return Refuse(error, "--to is another name of --format: give one");
  }
  // --format wins, then --to, then OUT's extension. The fallback serves only an empty name: an
  // extension that is present but unknown is an error, not a reason to fall back.
  std::string name = options.value("--format", options.value("--to", host::ExtensionOf(out)));
  if (name.empty() && fallback != nullptr) name = fallback;
  std::optional<host::FileFormat> format = host::FormatNamed(name);
  if (!format) {
    if (!name.empty()) return Refuse(error, "unknown format " + name);
    return Refuse(error, out.empty() ? "--out DIR needs --format FORMAT"
                                     : "no format for " + out + "; use --format");
  }
  const unsigned kind = OutputKind(*format);
  // For example, --ascii has the mask 1 + 2 + 4 = 7: PGM (2) shares a bit and passes, RAW (8)
  // shares none and is refused.
  for (const OptionScope& scope : kScopes) {
    if (options.has(scope.option) && (scope.outputs & kind) == 0) {
      return Refuse(error,
                    std::string(scope.option) + " is for " + scope.names + " output, not " + name);
    }
  }
  if (options.has("--red-channel") && options.has("--grey")) {
    return Refuse(error, "--red-channel and --grey ask for different samples: give one");
  }
  OutputPlan plan{*format};
  // Runs for every format, but the scope check has already refused --bw and --tree-depth outside
  // PBM, so other outputs just take the defaults tree and 8.
  if (!ParseBw(options, &plan, error)) return std::nullopt;
  plan.binary = !options.has("--ascii");
  // A PGM sample is the pixel's grey value, as other programs write it; the module writes the
  // red sample unless the host asks for grey.
  plan.grey = options.has("--grey") || (kind == kPgm && !options.has("--red-channel"));
  plan.dither = !options.has("--no-dither");
  plan.keepAlpha = options.has("--alpha");
  plan.memory = options.has("--memory");
  return plan;
}

int WriteImage(const host::Module& module, host::HostContext& host, OutputTarget& target,
               const OutputPlan& plan, const std::string& label, bool bars) {
  Image& image = *host.image(0);
  const unsigned kind = OutputKind(plan.format);
  if ((kind & (kPbm | kPng)) != 0 && (image.width == 0 || image.height == 0)) {
    return Failed(label, "empty image (" + std::to_string(image.width) + " x " +
                             std::to_string(image.height) + " pixels)");
  }
  // Short-circuiting runs each pixel change only where needed: DropAlpha for RAW without --alpha,
  // MakeGreyIndexed for PBM with --bw grey. A false answer from either is reported as an
  // interruption.
  const bool formed = (kind != kRaw || plan.keepAlpha || DropAlpha(image)) &&
                      (kind != kPbm || !plan.greyBw || MakeGreyIndexed(image));
  if (!formed) return Failed(label, "interrupted");
  const int status = plan.format.png ? WritePngFile(host, target, label, bars)
                                     : SaveThroughModule(module, host, target, plan, label, bars);
  if (status != 0) return status;
  // A stop that came while the module was not reporting still keeps the old file.
  if (Interrupted()) return Failed(label, "interrupted");
  std::string error;
  if (!target.Commit(&error)) return Failed(label, error);
  return 0;
}

}  // namespace cli
