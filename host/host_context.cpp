#include "host/host_context.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>

#include "core/byte_counts.h"
#include "host/host_code.h"
#include "host/output_block.h"
#include "host/pixel_pool.h"
#include "platform/page_allocator.h"

namespace host {

namespace {

thread_local HostContext* serving = nullptr;

// Pixel buffers of a few huge pages or more come from the system's pages, faulted in before
// the module writes them (huge pages where they come cheap: a fresh 192 MB picture then costs
// 96 faults instead of 47000), and are kept for the next picture of their size. Smaller ones
// come from the heap, which recycles them itself and where the sanitizers watch their bounds.
constexpr uint64_t kPagedPixelBytes = 2 * platform::kHugePageBytes;

void* AllocatePixelBuffer(uint64_t bytes, uint64_t faultBytes) {
  if (bytes >= kPagedPixelBytes) return PixelPool::OfProcess().Take(bytes, faultBytes);
  return std::malloc(bytes == 0 ? 1 : static_cast<size_t>(bytes));
}

void FreePixelBuffer(void* buffer, uint64_t bytes) {
  // The size must be the one given at allocation, as it alone decides whether the buffer goes to
  // the pool or to the heap.
  if (bytes >= kPagedPixelBytes) {
    PixelPool::OfProcess().Give(buffer, bytes);
  } else {
    std::free(buffer);
  }
}

// AllocPixels refuses larger requests.
constexpr uint64_t kMostPixelBytes = uint64_t{1} << 31;

// No input bounds what a save's buffers are filled with.
constexpr uint64_t kNoInputBound = UINT64_MAX;

// The bytes the input of a load holds: the memory block, or the length of a regular file (0 for
// anything else, which is not opened here: a pipe would wait for its writer, and 0 when the
// length cannot be asked for).
uint64_t InputBytes(const LoadContext& context, const std::string& path) {
  if (context.memData != nullptr) return context.memSize;
  HostCode host;
  try {
    std::error_code error;
    const uintmax_t length = std::filesystem::file_size(path, error);
    return error ? 0 : length;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// The most bytes of a buffer of rows of rowBytes that an input of inputBytes can fill: no format
// stores a pixel in less than a bit, so it holds at most 8 * inputBytes / width rows. A header
// that claims more than its file holds then faults in no more than the file can fill.
uint64_t FillableBytes(uint64_t rowBytes, uint32_t width, uint32_t height, uint64_t inputBytes) {
  if (inputBytes == kNoInputBound) return UINT64_MAX;
  const uint64_t rows = std::min<uint64_t>(height, inputBytes * 8 / std::max(width, 1u) + 1);
  return rows * rowBytes;
}

}  // namespace

// Keeping the previous context lets Current objects nest: the inner one hands the thread back to
// the outer one.
HostContext::Current::Current(HostContext* context) : previous_(serving) {
  serving = context;
}

HostContext::Current::~Current() {
  serving = previous_;
}

HostContext::HostContext() {
  context.AllocPixels = OnAllocPixels;
  context.FreePixels = OnFreePixels;
  context.progressContext = this;
}

HostContext::~HostContext() {
  ClearImages();
  // Calls FreePixelBuffer directly, since OnFreePixels would need a serving context and would
  // erase from the map during the loop.
  for (auto& [buffer, bytes] : pixelBuffers_)
    FreePixelBuffer(buffer, bytes);
  // Must come before the loop below: it takes the output block out of memBlocks_, which would
  // otherwise be freed twice.
  ReleaseOutput();
  for (auto& [block, size] : memBlocks_)
    std::free(block);
}

HostContext& HostContext::Serving() {
  if (serving == nullptr) std::abort();  // a callback outside any call of this thread
  return *serving;
}

void HostContext::UseFiles() {
  context.memData = nullptr;
  context.memSize = 0;
  memoryOutput_ = false;
}

void HostContext::UseMemoryInput(const void* data, uint32_t size) {
  // Only the pointer is kept, so the data must outlive the calls that read it.
  context.memData = const_cast<void*>(data);
  context.memSize = size;
  memoryOutput_ = false;
}

void HostContext::UseMemoryOutput(bool hostFunctions) {
  UseMemoryOutput(hostFunctions, 0, 0);
  // Set after the call, because the three-argument overload clears it.
  outputSizedBySave_ = true;
}

void HostContext::UseMemoryOutput(bool hostFunctions, uint32_t initialSize, uint32_t growBy) {
  memoryOutput_ = true;
  outputSizedBySave_ = false;
  hostMemFunctions_ = hostFunctions;
  context.MemAlloc = hostFunctions ? OnMemAlloc : nullptr;
  context.MemFree = hostFunctions ? OnMemFree : nullptr;
  context.MemRealloc = hostFunctions ? OnMemRealloc : nullptr;
  context.memInitialSize = initialSize;
  context.memGrowBy = growBy;
}

void HostContext::EnableProgress(bool record) {
  context.Progress = OnProgress;
  recordReports_ = record;
}

void HostContext::WantThumbnail(int32_t width, int32_t height) {
  context.thumbnailWanted = 1;
  context.thumbWidth = width;
  context.thumbHeight = height;
}

ResultCode HostContext::FileInfo(const Module& module, const std::string& path, FormatCode format,
                                 std::unique_ptr<pix::ImageInfo>* info) {
  Current current(this);
  context.format = format;
  pix::ImageInfo* record = nullptr;
  ResultCode result;
  try {
    result = module.GetFileInfo(path.c_str(), &context, &record);
  } catch (...) {
    // A record stored before the exception still passes to the caller, so it is not leaked.
    info->reset(record);
    throw;
  }
  info->reset(record);
  return result;
}

ResultCode HostContext::Load(const Module& module, const std::string& path, FormatCode format,
                             pix::BaseFormatDesc* options) {
  Current current(this);
  context.format = format;
  inputBytes_ = InputBytes(context, path);
  return module.LoadImageData(path.c_str(), &context, options);
}

ResultCode HostContext::Thumbnail(const Module& module, const std::string& path,
                                  FormatCode format) {
  Current current(this);
  context.format = format;
  inputBytes_ = InputBytes(context, path);
  return module.LoadImageThumbnail(path.c_str(), &context);
}

ResultCode HostContext::Save(const Module& module, const std::string& path,
                             pix::BaseFormatDesc* options) {
  Current current(this);
  inputBytes_ = kNoInputBound;
  ReleaseOutput();
  if (memoryOutput_) {
    context.memData = nullptr;
    context.memSize = 1;  // not 0: the output goes to memory
    if (outputSizedBySave_) {
      const OutputBlock block = OutputBlockFor(image(0), options);
      context.memInitialSize = block.initialSize;
      context.memGrowBy = block.growBy;
    }
  }
  struct TakeOnExit {
    HostContext* self;
    ~TakeOnExit() {
      if (self->memoryOutput_) self->TakeOutput();
    }
  } take{this};
  return module.SaveImageData(path.c_str(), &context, options);
}

Image* HostContext::image(uint32_t i) const {
  return i < context.images.count ? static_cast<Image*>(context.images.items[i]) : nullptr;
}

void HostContext::ClearImages() {
  for (uint32_t i = 0; i < context.images.count; ++i) {
    delete static_cast<Image*>(context.images.items[i]);
  }
  // Only the count is reset; pointers got earlier from image() are dangling now.
  context.images.count = 0;
}

Image* HostContext::AddImage(std::unique_ptr<Image> image) {
  // Releasing after the append leaves the image with its unique_ptr should the append throw.
  context.images.append(image.get());
  return image.release();
}

void HostContext::ClearRecords() {
  counters_ = CallCounters();
  reports_.clear();
}

void* HostContext::OnAllocPixels(int32_t width, int32_t height, int32_t bitsPerPixel) {
  HostCode host;
  HostContext& self = Serving();
  ++self.counters_.allocPixels;
  if (width < 0 || height < 0 || bitsPerPixel <= 0 || bitsPerPixel > 64) return nullptr;
  const std::optional<uint32_t> row =
      core::PaddedRowBytes(width, static_cast<uint32_t>(bitsPerPixel));
  if (!row) return nullptr;
  const uint64_t bytes = uint64_t{*row} * static_cast<uint32_t>(height);
  if (bytes > kMostPixelBytes || bytes > SIZE_MAX || !self.GrantsPixels(bytes)) return nullptr;
  void* buffer =
      AllocatePixelBuffer(bytes, FillableBytes(*row, static_cast<uint32_t>(width),
                                               static_cast<uint32_t>(height), self.inputBytes_));
  if (buffer == nullptr) return nullptr;
  self.Fresh(buffer, bytes);
  self.pixelBuffers_[buffer] = bytes;
  self.pixelBytes_ += bytes;
  if (self.pixelBytes_ > self.peakPixelBytes_) self.peakPixelBytes_ = self.pixelBytes_;
  return buffer;
}

void HostContext::OnFreePixels(void* pixels) {
  HostCode host;
  HostContext& self = Serving();
  if (pixels == nullptr) {
    ++self.counters_.freePixelsNull;
    return;
  }
  ++self.counters_.freePixels;
  auto found = self.pixelBuffers_.find(pixels);
  if (found == self.pixelBuffers_.end()) {
    // An unknown pointer is counted but not freed, so the mistake shows in the counters instead of
    // damaging the heap.
    ++self.counters_.unknownFrees;
    return;
  }
  self.pixelBytes_ -= found->second;
  FreePixelBuffer(pixels, found->second);
  self.pixelBuffers_.erase(found);
}

int32_t HostContext::OnProgress(ProgressInfo* info) {
  HostCode host;
  HostContext& self = *static_cast<HostContext*>(info->context);
  ++self.counters_.progress;
  if (self.recordReports_) {
    self.reports_.push_back(ProgressReport{info->total, info->current, info->context, info->enabled,
                                           info->message.c_str()});
  }
  bool goOn = self.GrantsGoingOn();
  if (self.reportHook_ && !self.reportHook_(*info)) goOn = false;
  return goOn ? 1 : 0;
}

void* HostContext::OnMemAlloc(size_t size) {
  HostCode host;
  HostContext& self = Serving();
  ++self.counters_.memAlloc;
  if (!self.GrantsMemory()) return nullptr;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr) self.memBlocks_[block] = size;
  return block;
}

void HostContext::OnMemFree(void* block) {
  HostCode host;
  HostContext& self = Serving();
  ++self.counters_.memFree;
  if (block == nullptr) return;
  // erase returns how many entries it removed, so one lookup both checks the block and forgets it.
  if (self.memBlocks_.erase(block) == 0) {
    ++self.counters_.unknownFrees;
    return;
  }
  std::free(block);
}

void* HostContext::OnMemRealloc(void* block, size_t size) {
  HostCode host;
  HostContext& self = Serving();
  ++self.counters_.memRealloc;
  if (!self.GrantsMemory()) return nullptr;
  if (block != nullptr && self.memBlocks_.count(block) == 0) {
    ++self.counters_.unknownFrees;
    return nullptr;
  }
  void* grown = std::realloc(block, size == 0 ? 1 : size);
  if (grown == nullptr) return nullptr;
  self.memBlocks_.erase(block);
  self.memBlocks_[grown] = size;
  return grown;
}

void HostContext::TakeOutput() {
  output_ = static_cast<uint8_t*>(context.memData);
  outputSize_ = context.memSize;
  // Remembered with the block, because UseMemoryOutput may change hostMemFunctions_ before the
  // block is released.
  outputFromHostFunctions_ = hostMemFunctions_;
  context.memData = nullptr;
  context.memSize = 0;
}

void HostContext::ReleaseOutput() {
  if (output_ != nullptr) {
    if (outputFromHostFunctions_) {
      // Blocks from the run-time's malloc were never in the map; both kinds end in std::free.
      memBlocks_.erase(output_);
    }
    std::free(output_);
  }
  output_ = nullptr;
  outputSize_ = 0;
}

}  // namespace host
