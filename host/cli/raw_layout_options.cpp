/*
 * Turns the command line's description of a RAW input into a load record. ParseRawLayout first
 * settles whether --raw is there at all, then has Dimensions split its value and fills the record
 * from those numbers and the flags, with Number adding the two byte counts. RawLayoutOptions
 * serves both as the verbs' option table and as the list that finds layout options given without
 * --raw.
 */
#include "host/cli/raw_layout_options.h"

#include <cstdint>

namespace cli {

const std::vector<OptionSpec>& RawLayoutOptions() {
  static const std::vector<OptionSpec> options = {
      {"--raw", "WxHxC[x16]",
       "read the input as RAW (whatever its name): width, height, channels (1, 3, 4), 16-bit "
       "samples"},
      {"--planar", nullptr, "RAW input: one plane per channel"},
      {"--big-endian", nullptr, "RAW input: 16-bit samples high byte first"},
      {"--bgr", nullptr, "RAW input: colour samples blue first"},
      {"--header", "N", "RAW input: bytes to skip at the start"},
      {"--row-padding", "N", "RAW input: bytes to skip after each row (each plane row)"},
  };
  return options;
}

std::vector<OptionSpec> InputOptions() {
  std::vector<OptionSpec> options = RawLayoutOptions();
  options.push_back(kMemoryOption);
  return options;
}

namespace {

// The numbers of "AxBxC...", each at least 0 and below 2^31.
std::vector<int32_t> Dimensions(const std::string& text) {
  std::vector<int32_t> numbers;
  size_t start = 0;
  while (true) {
    // For the last number x is npos, and substr cuts the huge count x - start to what is left of
    // the text. "640x480x3x16" gives 640, 480, 3 and 16.
    size_t x = text.find('x', start);
    std::optional<int64_t> number = ParseNumber(text.substr(start, x - start), 0, INT32_MAX);
    // One bad number empties the whole result, which the caller's check of the count then refuses.
    if (!number) return {};
    numbers.push_back(static_cast<int32_t>(*number));
    if (x == std::string::npos) return numbers;
    start = x + 1;
  }
}

bool Number(const ParsedOptions& options, const char* name, int32_t* value, std::string* error) {
  // An absent option is no error: *value keeps what it held.
  if (!options.has(name)) return true;
  std::optional<int64_t> number = ParseNumber(options.value(name), 0, INT32_MAX);
  if (!number) {
    *error = std::string(name) + " needs a number from 0 to " + std::to_string(INT32_MAX);
    return false;
  }
  *value = static_cast<int32_t>(*number);
  return true;
}

}  // namespace

bool ParseRawLayout(const ParsedOptions& options, std::optional<pix::RAWLoadDesc>* layout,
                    std::string* error) {
  if (!options.has("--raw")) {
    // --raw is in this list too, but it is known to be absent here, so only the other options can
    // match.
    for (const OptionSpec& option : RawLayoutOptions()) {
      if (options.has(option.name)) {
        *error = std::string(option.name) + " describes a RAW layout: give --raw WxHxC too";
        return false;
      }
    }
    layout->reset();
    return true;
  }
  std::vector<int32_t> sizes = Dimensions(options.value("--raw"));
  if ((sizes.size() != 3 && sizes.size() != 4) || (sizes.size() == 4 && sizes[3] != 16)) {
    *error = "--raw needs WxHxC or WxHxCx16";
    return false;
  }
  pix::RAWLoadDesc& desc = layout->emplace();
  desc.width = sizes[0];
  desc.height = sizes[1];
  desc.channels = sizes[2];
  desc.bitsPerSample = sizes.size() == 4 ? 16 : 8;
  desc.interleaved = options.has("--planar") ? 0 : 1;
  desc.littleEndian = options.has("--big-endian") ? 0 : 1;
  desc.channelOrder = options.has("--bgr") ? 1 : 0;
  // On false *layout already holds a record, so the caller must go by the result and not by
  // whether *layout is set.
  return Number(options, "--header", &desc.headerSize, error) &&
         Number(options, "--row-padding", &desc.rowPadding, error);
}

}  // namespace cli
