#include "host/cli/image_input.h"

#include <cerrno>
#include <memory>

#include "host/cli/batch.h"
#include "host/cli/call_input.h"
#include "host/cli/picture_extent.h"
#include "host/cli/progress_bar.h"
#include "host/cli/stop.h"
#include "host/code_names.h"

namespace cli {

namespace {

// Where the rows of the input's picture lie, when its header or RAW layout tells: the user's
// layout, else the one the module guesses. A guessed picture too large for the host's pixel
// buffer sets *tooLarge when a whole picture is wanted.
std::optional<RowExtent> ExtentFor(const host::Module& module, host::HostContext& host,
                                   const CallInput& input, const pix::RAWLoadDesc* layout,
                                   bool pixels, std::optional<std::string>* tooLarge) {
  if (input.head()) return ExtentOf(*input.head());
  if (input.format() != FormatCode::RAW) return std::nullopt;
  if (layout != nullptr) return ExtentOf(*layout, *layout);
  std::unique_ptr<pix::ImageInfo> info;
  if (host.FileInfo(module, input.path(), FormatCode::RAW, &info) != ResultCode::RCOK) {
    return std::nullopt;
  }
  const auto* guess = dynamic_cast<const pix::RAWInfo*>(info.get());
  if (guess == nullptr) return std::nullopt;
  if (pixels) *tooLarge = TooLargeReason(LoadedSizeOf(*guess, *guess));
  return ExtentOf(*guess, *guess);
}

// The module makes thumbnails of RAW files in the layout it guesses. Of a layout the user
// gives, the picture is loaded in it, saved by the module as a PPM in memory, and the
// thumbnail made of that (alpha is lost on the way).
ResultCode ThumbnailInLayout(const host::Module& module, host::HostContext& host,
                             const CallInput& input, pix::RAWLoadDesc* layout) {
  ResultCode result = host.Load(module, input.path(), FormatCode::RAW, layout);
  if (result != ResultCode::RCOK) return result;
  pix::PPMSave save(FormatCode::PPM);
  host.UseMemoryOutput(true);
  result = host.Save(module, input.path(), &save);
  host.ClearImages();
  if (result != ResultCode::RCOK) return result;
  host.UseMemoryInput(host.output(), host.outputSize());
  return host.Thumbnail(module, input.path(), FormatCode::PPM);
}

std::string Rows(uint32_t rows) {
  return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

// Why a load failed, in the words people look for: a file that ends before its picture does,
// and where.
std::string FailureText(ResultCode result, int reason, const std::optional<RowExtent>& extent,
                        uint64_t length, int64_t rowsReported) {
  if (result == ResultCode::BADI && extent && extent->RowsHeld(length) < extent->rows) {
    const uint32_t held = extent->RowsHeld(length);
    return host::Describe(result) + ": the file ends before its picture does, in row " +
           std::to_string(held + 1) + " of " + std::to_string(extent->rows);
  }
  if (result == ResultCode::BADI && rowsReported > 0) {
    return host::Describe(result) + ", or the file ends, somewhere past row " +
           std::to_string(rowsReported);
  }
  return host::Describe(result, reason);
}

// The module reads the rows a RAW file holds and leaves the others black: said, since a
// layout larger than the file is most often a wrong one.
void WarnOfMissingRows(const std::string& in, const CallInput& input,
                       const std::optional<RowExtent>& extent) {
  if (input.format() != FormatCode::RAW || !extent) return;
  const uint32_t held = extent->RowsHeld(input.length());
  if (held == extent->rows) return;
  PrintLine(stderr, in + ": warning: the file holds " + std::to_string(held) + " of the " +
                        Rows(extent->rows) + " of its RAW layout; the others are black");
}

}  // namespace

int ReadImage(const host::Module& module, host::HostContext& host, const std::string& in,
              const ParsedOptions& options, bool bars, bool thumbnail, pix::RAWLoadDesc* layout) {
  CallInput input;
  std::string error;
  // A thumbnail of a layout the user gives is made of the whole picture.
  const bool pixels = !thumbnail || layout != nullptr;
  if (!input.Prepare(host, in, options.has("--memory"), layout, pixels, &error)) {
    PrintLine(stderr, in + ": " + error);
    return FailureStatus();
  }
  std::optional<std::string> tooLarge;
  const std::optional<RowExtent> extent = ExtentFor(module, host, input, layout, pixels, &tooLarge);
  if (tooLarge) {
    PrintLine(stderr, in + ": " + *tooLarge);
    return FailureStatus();
  }
  ResultCode result;
  int reason;
  int64_t rowsReported;
  {
    ProgressBar bar(host, bars, in);
    // The module tells no reason; a file it could not open leaves the system's in errno.
    errno = 0;
    result = !thumbnail ? host.Load(module, input.path(), input.format(), layout)
             : layout   ? ThumbnailInLayout(module, host, input, layout)
                        : host.Thumbnail(module, input.path(), input.format());
    reason = errno;
    rowsReported = bar.reportedDone();
  }
  if (result == ResultCode::RCOK && !Interrupted()) {
    WarnOfMissingRows(in, input, extent);
    return 0;
  }
  PrintLine(stderr, in + ": " +
                        (Interrupted()
                             ? "interrupted"
                             : FailureText(result, reason, extent, input.length(), rowsReported)));
  return FailureStatus();
}

}  // namespace cli
