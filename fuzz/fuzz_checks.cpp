/*
 * Judges one call of the module by its result code and by what the test host recorded: the images,
 * pixel buffers, frees and progress reports. Fail ends the process with abort, which a fuzzer sees
 * as a crash. The input can also be handed over as a file, and the outcome copied into plain
 * values that outlive the host.
 */
#include "fuzz/fuzz_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace fuzz {

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

void PrepareHost(test::ControlledHost& host) {
  host.LimitPixelBytes(kPixelLimit);
}

void CheckResult(ResultCode result, std::initializer_list<ResultCode> allowed) {
  for (ResultCode code : allowed) {
    if (code == result) return;
  }
  Fail("a result code the call may not give");
}

// Expects a host that held no images before the call. Equal counts of live buffers and images,
// with each image's pixels found among those buffers, show that no spare buffer was kept.
void CheckHandover(const host::HostContext& host, ResultCode result) {
  Check(host.counters().unknownFrees == 0, "a block freed that the host never gave out");
  uint32_t expected = result == ResultCode::RCOK ? 1 : 0;
  Check(host.imageCount() == expected, "an image appended on failure, or none on success");
  Check(host.livePixelBuffers() == host.imageCount(), "a pixel buffer not given back");
  for (uint32_t i = 0; i < host.imageCount(); ++i) {
    const Image& image = *host.image(i);
    // Tested before height is cast to unsigned below, where -1 would become 4294967295.
    Check(image.width >= 0 && image.height >= 0, "an image of negative size");
    auto held = host.pixelBuffers().find(image.pixels);
    Check(held != host.pixelBuffers().end(), "an image over pixels the host did not give");
    std::optional<uint32_t> stride = image.Stride();
    Check(stride && uint64_t{*stride} * uint32_t(image.height) <= held->second,
          "an image larger than its pixel buffer");
  }
}

// Reports are judged separately for each message, and a message never reported is passed over. The
// currents -1, 1, 2, 2, 5, -2 pass. Results other than RCOK and USRA may end without the closing
// -2.
void CheckProgress(const host::HostContext& host, ResultCode result,
                   std::initializer_list<const char*> messages) {
  for (const host::ProgressReport& r : host.reports()) {
    bool known = false;
    for (const char* message : messages)
      known = known || r.message == message;
    Check(known, "a wrong progress message");
  }
  for (const char* message : messages) {
    std::vector<const host::ProgressReport*> reports;
    for (const host::ProgressReport& r : host.reports()) {
      if (r.message == message) reports.push_back(&r);
    }
    if (reports.empty()) continue;
    Check(reports.front()->current == -1, "the first report is not -1");
    // The last report is left out, as it may be the closing -2.
    for (size_t i = 1; i + 1 < reports.size(); ++i) {
      Check(reports[i]->current >= 1, "a step report below 1");
      // The reduction may report one step twice (Quantize... of a tall picture).
      Check(reports[i]->current >= reports[i - 1]->current, "reports fall back");
    }
    if (result == ResultCode::RCOK || result == ResultCode::USRA) {
      Check(reports.size() >= 2 && reports.back()->current == -2, "no closing report");
    }
    for (const host::ProgressReport* r : reports)
      Check(r->total == reports.front()->total, "the total changed");
  }
}

namespace {

// The file of InputFile, removed when the process ends.
struct ScratchFile {
  ScratchFile()
      : path((std::filesystem::temp_directory_path() /
              ("vorm-fuzz-" + std::to_string(std::random_device{}()) + ".bin"))
                 .string()) {}
  // Runs at a normal exit only: abort skips the destructors of statics, so after Fail the last
  // input stays on disk.
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  const std::string path;
};

}  // namespace

const std::string& InputFile(const uint8_t* data, size_t size) {
  static const ScratchFile file;
  std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closed before the check, because a failed write of buffered bytes may show only here.
  out.close();
  Check(!out.fail(), "the input file cannot be written");
  return file.path;
}

// Call CheckHandover first: Stride is used here without a test for an empty result. Each image
// becomes 12 bytes of width, height and depth, then stride times height pixel bytes, so a stride
// of 8 and a height of 2 give 28 bytes.
Received ReceivedBy(const host::HostContext& host, ResultCode result) {
  Received received{result, {}, {}};
  for (const host::ProgressReport& r : host.reports())
    received.steps.push_back(r.current);
  for (uint32_t i = 0; i < host.imageCount(); ++i) {
    const Image& image = *host.image(i);
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), &image.width, 4);
    std::memcpy(bytes.data() + 4, &image.height, 4);
    std::memcpy(bytes.data() + 8, &image.depth, 4);
    const auto* pixels = static_cast<const uint8_t*>(image.pixels);
    bytes.insert(bytes.end(), pixels, pixels + size_t{*image.Stride()} * uint32_t(image.height));
    received.images.push_back(std::move(bytes));
  }
  return received;
}

}  // namespace fuzz
