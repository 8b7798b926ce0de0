// A reference host that tests and fuzz targets steer: it fails the k-th request of a kind,
// cancels at the k-th report, refuses large pixel buffers or fills fresh ones with a byte.
#ifndef VORM_TESTS_SUPPORT_CONTROLLED_HOST_H
#define VORM_TESTS_SUPPORT_CONTROLLED_HOST_H

#include <cstdint>
#include <cstring>
#include <optional>

#include "host/host_context.h"

namespace test {

class ControlledHost : public host::HostContext {
 public:
  // The k-th report (counted from 1, as the counters count) answers 0; 0 never cancels.
  void CancelAtReport(int k) { cancelAtReport_ = k; }
  // The k-th AllocPixels call (counted from 1) answers null; 0 never fails.
  void FailAllocPixelsAt(int k) { failAllocPixelsAt_ = k; }
  // The k-th MemAlloc or MemRealloc call answers null; 0 never fails.
  void FailMemAt(int k) { failMemAt_ = k; }
  // AllocPixels refuses requests above this many bytes.
  void LimitPixelBytes(uint64_t bytes) { pixelLimit_ = bytes; }
  // Fresh pixel buffers are filled with this byte, so that unwritten pixels show.
  void FillPixels(uint8_t byte) { pixelFill_ = byte; }

 protected:
  bool GrantsPixels(uint64_t bytes) const override {
    return counters().allocPixels != failAllocPixelsAt_ && bytes <= pixelLimit_;
  }
  bool GrantsMemory() const override {
    return counters().memAlloc + counters().memRealloc != failMemAt_;
  }
  bool GrantsGoingOn() const override { return counters().progress != cancelAtReport_; }
  void Fresh(void* pixels, uint64_t bytes) override {
    if (pixelFill_) std::memset(pixels, *pixelFill_, static_cast<size_t>(bytes));
  }

 private:
  int cancelAtReport_ = 0;
  int failAllocPixelsAt_ = 0;
  int failMemAt_ = 0;
  uint64_t pixelLimit_ = UINT64_MAX;
  std::optional<uint8_t> pixelFill_;
};

}  // namespace test

#endif
