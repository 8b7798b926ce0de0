/*
 * Prints one line for a file: its format, size, depth, description, length and time. Run hands
 * each path from ReadEach, with its RAW layout if there is one, to Show, which prepares the input,
 * has FileInfo fill a record and turns that record into text. A layout that was given takes the
 * place of the record's own figures for size and depth. When Prepare or FileInfo fails, the
 * message goes to stderr and a failure status is returned instead.
 */
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "host/cli/batch.h"
#include "host/cli/call_input.h"
#include "host/cli/picture_extent.h"
#include "host/cli/raw_layout_options.h"
#include "host/cli/read_each.h"
#include "host/cli/stop.h"
#include "host/cli/verbs.h"
#include "host/code_names.h"
#include "host/host_context.h"
#include "platform/file_status.h"

namespace cli {

namespace {

// Reads seconds as counted from the start of 1970, in UTC: 86400 gives "1970-01-02 00:00:00 UTC".
// Zero gives "-" rather than the first second of 1970.
std::string TimeText(uint32_t seconds) {
  if (seconds == 0) return "-";
  std::time_t t = static_cast<std::time_t>(seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&t));
  return text;
}

// "24 bits" for a Netpbm file; for RAW, which has no header, the layout the user gave or the
// module guessed, and how far its size is from the file's length.
std::string DepthText(const pix::ImageInfo& info, const pix::RAWLoadDesc* given, uint64_t length) {
  // The cast gives null for a record that is not a RAWInfo; such a record has a plain depth and no
  // layout to compare with the length.
  const auto* guess = dynamic_cast<const pix::RAWInfo*>(&info);
  if (guess == nullptr) return std::to_string(info.depth) + " bits";
  const pix::BaseFormatDesc& size =
      given != nullptr ? static_cast<const pix::BaseFormatDesc&>(*given) : *guess;
  const pix::RAWDesc& layout = given != nullptr ? static_cast<const pix::RAWDesc&>(*given) : *guess;
  std::string text = std::to_string(layout.channels) +
                     (layout.channels == 1 ? " channel" : " channels") + " of " +
                     std::to_string(layout.bitsPerSample) + " bits" +
                     (given != nullptr ? ", as given" : ", guessed from the length");
  // For 100 x 50 pixels of 3 interleaved 8-bit channels, without header or padding, needed is
  // 15000, so a file of 15100 bytes is reported as "100 bytes smaller than the file".
  const uint64_t needed = ExtentOf(size, layout).Total();
  // The smaller value is taken from the larger in both branches, since an unsigned difference
  // below zero would wrap to a huge number. Equal lengths add no text.
  if (needed > length) {
    text += " (" + std::to_string(needed - length) + " bytes larger than the file)";
  } else if (needed < length) {
    text += " (" + std::to_string(length - needed) + " bytes smaller than the file)";
  }
  return text;
}

// The record's 32-bit length reads 4294967295 for 4 GiB and more: a file passed by path then
// has its length from the file system (a memory block is shorter than that).
uint64_t LengthOf(const pix::ImageInfo& info, const host::HostContext& host,
                  const std::string& path) {
  if (info.fileSize != UINT32_MAX || host.context.memSize != 0) return info.fileSize;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  platform::FileStatus status{};
  const bool known = file != nullptr && platform::StatOpenFile(file, &status);
  if (file != nullptr) std::fclose(file);
  // If the file cannot be opened or its status read, the record's 4294967295 is shown as it
  // stands.
  return known ? status.length : info.fileSize;
}

int Show(const host::Module& module, const std::string& path, const ParsedOptions& options,
         const pix::RAWLoadDesc* layout) {
  host::HostContext host;
  CallInput input;
  std::string error;
  if (!input.Prepare(host, path, options.has("--memory"), layout, false, &error)) {
    PrintLine(stderr, path + ": " + error);
    return FailureStatus();
  }
  std::unique_ptr<pix::ImageInfo> info;
  // Cleared so that Describe is not handed an errno left over from an earlier call.
  errno = 0;
  ResultCode result = host.FileInfo(module, input.path(), input.format(), &info);
  if (result != ResultCode::RCOK) {
    PrintLine(stderr, path + ": " + host::Describe(result, errno));
    return 1;
  }
  const uint64_t length = LengthOf(*info, host, input.path());
  const pix::BaseFormatDesc& size =
      layout != nullptr ? static_cast<const pix::BaseFormatDesc&>(*layout) : *info;
  std::printf("%s: %s, %d x %d, %s, %s, %s bytes, modified %s\n", path.c_str(),
              host::CodeLetters(info->format).c_str(), size.width, size.height,
              DepthText(*info, layout, length).c_str(),
              info->description != nullptr ? info->description : "-",
              std::to_string(length).c_str(), TimeText(info->modTime).c_str());
  return 0;
}

int Run(const host::Module& module, const ParsedOptions& options) {
  return ReadEach(kInfo.spec, options, [&](const std::string& path, pix::RAWLoadDesc* layout) {
    return Show(module, path, options, layout);
  });
}

}  // namespace

const Verb kInfo = {
    {"info", "FILE...", "Show the format, size, depth, description, length and time of files.",
     InputOptions()},
    Run};

}  // namespace cli
