#include "fuzz/fuzz_targets.h"

#include <memory>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"

namespace fuzz {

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
  if (flags & 0x10) in.RawOptions(&options);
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
  CheckProgress(host, result, {"loading..."});
}

void ThumbnailTarget(const host::Module& module, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  FormatCode format = in.Format();
  uint8_t flags = in.Byte();
  int32_t boxWidth = in.Size();
  int32_t boxHeight = in.Size();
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
  CheckProgress(host, result, {"loading..."});
  if (result == ResultCode::RCOK) {
    const Image& image = *host.image(0);
    Check(image.width >= 1 && image.height >= 1, "an empty thumbnail");
    Check(boxWidth < 1 || boxHeight < 1 || image.width <= boxWidth || image.height <= boxHeight,
          "a thumbnail larger than its box in both directions");
  }
}

}  // namespace fuzz
