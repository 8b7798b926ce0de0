#include "fuzz/fuzz_targets.h"

#include <functional>
#include <memory>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/controlled_host.h"

namespace fuzz {

namespace {

// Reads the input as memory (file false) or as a file.
void UseInput(test::ControlledHost& host, const FuzzInput& in, bool file) {
  if (file) {
    host.UseFiles();
  } else {
    host.UseMemoryInput(in.rest(), static_cast<uint32_t>(in.restSize()));
  }
}

// Makes the reading call over memory and over a file with the choices of flags (1 progress,
// 2..14 cancel at a report, 0x20 no pixels); checks what each gave (look adds the call's own
// checks) and that both gave the same.
void ReadBothWays(const FuzzInput& in, uint8_t flags,
                  const std::function<ResultCode(test::ControlledHost&, const std::string&)>& call,
                  std::initializer_list<ResultCode> allowed,
                  const std::function<void(const host::HostContext&, ResultCode)>& look) {
  const std::string& path = InputFile(in.rest(), in.restSize());
  Received received[2];
  for (bool file : {false, true}) {
    test::ControlledHost host;
    PrepareHost(host);
    if (flags & 1) host.EnableProgress();
    host.CancelAtReport((flags >> 1) & 7);
    if (flags & 0x20) host.FailAllocPixelsAt(1);
    UseInput(host, in, file);
    ResultCode result = call(host, path);
    CheckResult(result, allowed);
    CheckHandover(host, result);
    CheckProgress(host, result, {"loading..."});
    look(host, result);
    received[file] = ReceivedBy(host, result);
  }
  // The module's own large allocations may fail one way and not the other, as the address
  // space of a 32-bit process allows at the time: OMEM against another answer is no fault.
  const bool oneOutOfMemory =
      (received[0].result == ResultCode::OMEM) != (received[1].result == ResultCode::OMEM);
  Check(oneOutOfMemory || received[0] == received[1],
        "a file and the same bytes in memory read differently");
}

}  // namespace

void FileInfoTarget(const host::Module& module, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  FormatCode format = in.Format();
  if (in.restSize() == 0) return;  // memory input of no bytes names a file instead
  const std::string& path = InputFile(in.rest(), in.restSize());
  std::unique_ptr<pix::ImageInfo> infos[2];
  ResultCode results[2];
  for (bool file : {false, true}) {
    test::ControlledHost host;
    PrepareHost(host);
    UseInput(host, in, file);
    std::unique_ptr<pix::ImageInfo>& info = infos[file];
    ResultCode result = results[file] = host.FileInfo(module, path, format, &info);
    CheckResult(result, {ResultCode::RCOK, ResultCode::BADI});
    Check(info != nullptr, "no information record");
    Check(host.counters().allocPixels == 0, "pixels asked for information");
    if (result == ResultCode::RCOK) {
      Check(info->description != nullptr, "no description");
      Check(info->fileSize == in.restSize(), "a wrong file size");
      Check(info->width >= 0 && info->height >= 0, "a negative size");
    }
  }
  const pix::ImageInfo &memory = *infos[0], &file = *infos[1];
  Check(results[0] == results[1] && memory.format == file.format && memory.width == file.width &&
            memory.height == file.height && memory.depth == file.depth,
        "a file and the same bytes in memory give different information");
}

void LoadTarget(const host::Module& module, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  FormatCode format = in.Format();
  uint8_t flags = in.Byte();
  pix::RAWLoadDesc options;
  if (flags & 0x10) in.RawOptions(&options);
  if (in.restSize() == 0) return;
  ReadBothWays(
      in, flags,
      [&](test::ControlledHost& host, const std::string& path) {
        return host.Load(module, path, format, flags & 0x10 ? &options : nullptr);
      },
      {ResultCode::RCOK, ResultCode::BADI, ResultCode::OMEM, ResultCode::USRA, ResultCode::BADA,
       ResultCode::IERR},
      [](const host::HostContext&, ResultCode) {});
}

void ThumbnailTarget(const host::Module& module, const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  FormatCode format = in.Format();
  uint8_t flags = in.Byte();
  int32_t boxWidth = in.Size();
  int32_t boxHeight = in.Size();
  if (in.restSize() == 0) return;
  ReadBothWays(
      in, flags,
      [&](test::ControlledHost& host, const std::string& path) {
        host.WantThumbnail(boxWidth, boxHeight);
        return host.Thumbnail(module, path, format);
      },
      {ResultCode::RCOK, ResultCode::BADI, ResultCode::OMEM, ResultCode::USRA, ResultCode::IERR},
      [&](const host::HostContext& host, ResultCode result) {
        if (result != ResultCode::RCOK) return;
        const Image& image = *host.image(0);
        Check(image.width >= 1 && image.height >= 1, "an empty thumbnail");
        Check(boxWidth < 1 || boxHeight < 1 || image.width <= boxWidth || image.height <= boxHeight,
              "a thumbnail larger than its box in both directions");
      });
}

}  // namespace fuzz
