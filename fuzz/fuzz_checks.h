// The checks every fuzz target makes after a call, with a host that refuses large pixel
// requests as a host on a small machine would.
#ifndef VORM_FUZZ_FUZZ_CHECKS_H
#define VORM_FUZZ_FUZZ_CHECKS_H

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/controlled_host.h"

namespace fuzz {

// Ends the process with a message: a check of a fuzz target failed.
[[noreturn]] void Fail(const char* what);

inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// Pixel requests above this are refused: the fuzzer explores sizes, not memory. (A planar RAW
// file seeks for every plane row: over a file, a million rows of one pixel take seconds.)
inline constexpr uint64_t kPixelLimit = 4 << 20;

// The context a target starts from: callbacks counting, large requests refused.
void PrepareHost(test::ControlledHost& host);

// The result is one of the allowed codes.
void CheckResult(ResultCode result, std::initializer_list<ResultCode> allowed);

// Nothing leaked and nothing half-done: every pixel buffer not held by an appended image went
// back to the host, no block was freed that the host never gave out, an image was appended
// exactly on success, and its size and pixels are what the host gave.
void CheckHandover(const host::HostContext& host, ResultCode result);

// Every report carries one of the messages, and the reports of each (one operation) follow the
// protocol: -1 first, steps that never fall, -2 last when the call ended normally or was
// cancelled, one total throughout.
void CheckProgress(const host::HostContext& host, ResultCode result,
                   std::initializer_list<const char*> messages);

// The input's bytes in a file of this process's own, rewritten for every input, so that a
// call can read them over a file stream too; its path.
const std::string& InputFile(const uint8_t* data, size_t size);

// What a reading call handed the host: its result, the reports' steps, and every appended
// image (size, depth and pixel rows). The same input over a file and over memory gives the same.
struct Received {
  ResultCode result;
  std::vector<int32_t> steps;
  std::vector<std::vector<uint8_t>> images;
  bool operator==(const Received& other) const {
    return result == other.result && steps == other.steps && images == other.images;
  }
};
Received ReceivedBy(const host::HostContext& host, ResultCode result);

}  // namespace fuzz

#endif
