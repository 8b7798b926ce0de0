/*
 * Defines the thumb verb: its option table and the function that runs it. Run turns --box and the
 * RAW layout options into a Reading marked as a thumbnail, answers a bad value with a usage error
 * before any conversion starts, and leaves the files to RunConversions, with "ppm" as the default
 * format.
 */
#include "host/cli/conversion.h"
#include "host/cli/image_output.h"
#include "host/cli/raw_layout_options.h"
#include "host/cli/verbs.h"

namespace cli {

namespace {

std::vector<OptionSpec> ThumbOptions() {
  std::vector<OptionSpec> options = {
      {"--box", "WxH", "the box the thumbnail fits into (default 160x160)"}};
  options.insert(options.end(), OutputOptions().begin(), OutputOptions().end());
  options.insert(options.end(), ConversionOptions().begin(), ConversionOptions().end());
  // Both iterators must come from one vector, which holds because RawLayoutOptions returns a
  // reference to its single static table.
  options.insert(options.end(), RawLayoutOptions().begin(), RawLayoutOptions().end());
  return options;
}

bool ParseBox(const std::string& text, int32_t* width, int32_t* height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  std::optional<int64_t> w = ParseNumber(text.substr(0, x), 1, INT32_MAX);
  std::optional<int64_t> h = ParseNumber(text.substr(x + 1), 1, INT32_MAX);
  // Both numbers are checked before either is stored, so a refused text changes neither width nor
  // height.
  if (!w || !h) return false;
  *width = static_cast<int32_t>(*w);
  *height = static_cast<int32_t>(*h);
  return true;
}

int Run(const host::Module& module, const ParsedOptions& options) {
  Reading reading;
  reading.thumbnail = true;
  if (!ParseBox(options.value("--box", "160x160"), &reading.boxWidth, &reading.boxHeight)) {
    return UsageError(kThumb.spec, "--box needs WxH, both from 1 to " + std::to_string(INT32_MAX));
  }
  std::optional<pix::RAWLoadDesc> layout;
  std::string error;
  if (!ParseRawLayout(options, &layout, &error)) return UsageError(kThumb.spec, error);
  // reading only borrows the layout, which must outlive the RunConversions call below.
  reading.layout = layout ? &*layout : nullptr;
  return RunConversions(module, kThumb.spec, options, "ppm", reading);
}

}  // namespace

const Verb kThumb = {{"thumb", "IN OUT | --out DIR FILE...",
                      "Make thumbnails of files through the module, fitted into a box while\n"
                      "the file is decoded, and save them (binary PPM by default).",
                      ThumbOptions()},
                     Run};

}  // namespace cli
