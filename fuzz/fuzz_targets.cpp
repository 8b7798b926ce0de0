#include "fuzz/fuzz_targets.h"

#include <memory>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"

namespace fuzz {

namespace {

// A size from the input: mostly small, sometimes any 32-bit value, to reach the limits.
int32_t SizeFrom(FuzzInput& in) {
  uint8_t mode = in.Byte();
  return mode & 1 ? static_cast<int32_t>(in.Word()) : mode >> 1;
}

// The layout of RAW load options, every field from the input.
void RawOptionsFrom(FuzzInput& in, pix::RAWLoadDesc* options) {
  options->width = SizeFrom(in);
  options->height = SizeFrom(in);
  options->channelOrder = in.Byte() % 5;
  options->interleaved = in.Byte() & 1;
  options->littleEndian = in.Byte() & 1;
  options->headerSize = SizeFrom(in);
  options->channels = in.Byte() % 6;
  options->bitsPerSample = in.Byte() % 3 == 0 ? 16 : 8;
  options->rowPadding = SizeFrom(in);
}

// The protocol of the reports a call made: -1 first, rising rows, -2 last unless the call
// failed on its data; one total and one message throughout.
void CheckProgress(const host::HostContext& host, ResultCode result, const char* message) {
  const auto& reports = host.reports();
  if (reports.empty()) return;
  Check(reports.front().current == -1, "the first report is not -1");
  for (size_t i = 1; i + 1 < reports.size(); ++i) {
    Check(reports[i].current > reports[i - 1].current || i == 1, "reports do not rise");
    Check(reports[i].current >= 1, "a row report below 1");
  }
  if (result == ResultCode::RCOK || result == ResultCode::USRA) {
    Check(reports.size() >= 2 && reports.back().current == -2, "no closing report");
  }
  for (const host::ProgressReport& r : reports) {
    Check(r.total == reports.front().total, "the total changed");
    Check(r.message == message, "a wrong progress message");
  }
}

}  // namespace

void FileInfoTarget(const host::Module& module, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  FormatCode format = in.Format();
  if (in.restSize() == 0) return;  // memory input of no bytes names a file instead
  host::HostContext host;
  PrepareHost(host);
  host.UseMemoryInput(in.rest(), static_cast<uint32_t>(in.restSize()));
  std::unique_ptr<pix::ImageInfo> info;
  ResultCode result = host.FileInfo(module, "", format, &info);
  CheckResult(result, {ResultCode::RCOK, ResultCode::BADI});
  Check(info != nullptr, "no information record");
  Check(host.counters().allocPixels == 0, "pixels asked for information");
  if (result == ResultCode::RCOK) {
    Check(info->description != nullptr, "no description");
    Check(info->fileSize == in.restSize(), "a wrong file size");
    Check(info->width >= 0 && info->height >= 0, "a negative size");
  }
}

void LoadTarget(const host::Module& module, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  FormatCode format = in.Format();
  uint8_t flags = in.Byte();
  pix::RAWLoadDesc options;
  if (flags & 0x10) RawOptionsFrom(in, &options);
  if (in.restSize() == 0) return;
  host::HostContext host;
  PrepareHost(host);
  if (flags & 1) host.EnableProgress();
  host.CancelAtReport((flags >> 1) & 7);
  if (flags & 0x20) host.FailAllocPixelsAt(1);
  host.UseMemoryInput(in.rest(), static_cast<uint32_t>(in.restSize()));
  ResultCode result = host.Load(module, "", format, flags & 0x10 ? &options : nullptr);
  CheckResult(result, {ResultCode::RCOK, ResultCode::BADI, ResultCode::OMEM, ResultCode::USRA,
                       ResultCode::BADA, ResultCode::IERR});
  CheckHandover(host, result);
  CheckProgress(host, result, "loading...");
}

void ThumbnailTarget(const host::Module& module, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  FormatCode format = in.Format();
  uint8_t flags = in.Byte();
  int32_t boxWidth = SizeFrom(in);
  int32_t boxHeight = SizeFrom(in);
  if (in.restSize() == 0) return;
  host::HostContext host;
  PrepareHost(host);
  if (flags & 1) host.EnableProgress();
  host.CancelAtReport((flags >> 1) & 7);
  if (flags & 0x20) host.FailAllocPixelsAt(1);
  host.WantThumbnail(boxWidth, boxHeight);
  host.UseMemoryInput(in.rest(), static_cast<uint32_t>(in.restSize()));
  ResultCode result = host.Thumbnail(module, "", format);
  CheckResult(result, {ResultCode::RCOK, ResultCode::BADI, ResultCode::OMEM, ResultCode::USRA,
                       ResultCode::IERR});
  CheckHandover(host, result);
  CheckProgress(host, result, "loading...");
  if (result == ResultCode::RCOK) {
    const Image& image = *host.image(0);
    Check(image.width >= 1 && image.height >= 1, "an empty thumbnail");
    Check(boxWidth < 1 || boxHeight < 1 || image.width <= boxWidth || image.height <= boxHeight,
          "a thumbnail larger than its box in both directions");
  }
}

}  // namespace fuzz
