// The reference host's side of the module's calls: a LoadContext whose callbacks count what
// they do, keep every pixel buffer and output block they hand out until they come back, and
// record progress reports. A derived host may refuse requests or cancel (the Grants functions).
// Each context serves one thread; several contexts may call the module at once from different
// threads.
#ifndef VORM_HOST_HOST_CONTEXT_H
#define VORM_HOST_HOST_CONTEXT_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "boundary/image.h"
#include "boundary/load_context.h"
#include "host/module.h"

namespace host {

// One Progress report as the host saw it.
struct ProgressReport {
  uint32_t total;
  int32_t current;
  void* context;
  uint8_t enabled;
  std::string message;
};

// How often each callback ran during the context's calls.
struct CallCounters {
  int allocPixels = 0;     // AllocPixels calls, failed ones included
  int freePixels = 0;      // FreePixels calls with a buffer
  int freePixelsNull = 0;  // FreePixels calls with null
  int unknownFrees = 0;    // FreePixels or MemFree of a block this host never gave out
  int memAlloc = 0;
  int memRealloc = 0;
  int memFree = 0;
  int progress = 0;
};

class HostContext {
 public:
  HostContext();
  HostContext(const HostContext&) = delete;
  HostContext& operator=(const HostContext&) = delete;
  // Deletes the images, then gives back every pixel buffer and output block still held.
  virtual ~HostContext();

  // Where the data comes from or goes to. Files are the default.
  void UseFiles();
  void UseMemoryInput(const void* data, uint32_t size);
  // Output to memory, through the host's memory functions or (hostFunctions false) the
  // run-time's malloc, free and realloc, in a block that each save chooses from its picture
  // and options (OutputBlockFor: the whole output where its length is known).
  void UseMemoryOutput(bool hostFunctions);
  // The same in a block of initialSize bytes that grows by at least growBy (0: the module's
  // 65535 for either).
  void UseMemoryOutput(bool hostFunctions, uint32_t initialSize, uint32_t growBy);

  // Turns the Progress callback on (off by default). Reports are recorded when record is set.
  void EnableProgress(bool record = true);
  // Called for every report; answering false cancels.
  void OnReport(std::function<bool(const ProgressInfo&)> hook) { reportHook_ = std::move(hook); }
  void WantThumbnail(int32_t width, int32_t height);

  // The exports, called with this context as the one the callbacks serve.
  ResultCode FileInfo(const Module& module, const std::string& path, FormatCode format,
                      std::unique_ptr<pix::ImageInfo>* info);
  ResultCode Load(const Module& module, const std::string& path, FormatCode format,
                  pix::BaseFormatDesc* options = nullptr);
  ResultCode Thumbnail(const Module& module, const std::string& path, FormatCode format);
  ResultCode Save(const Module& module, const std::string& path, pix::BaseFormatDesc* options);

  // Images in the host's list.
  uint32_t imageCount() const { return context.images.count; }
  Image* image(uint32_t i) const;
  // Deletes every image of the list.
  void ClearImages();
  // Builds a host image (a copy of pixels) at the end of the list, as a host does before a save.
  Image* AddImage(std::unique_ptr<Image> image);

  // The block and length a memory save handed back; the host owns it until the next save.
  const uint8_t* output() const { return output_; }
  uint32_t outputSize() const { return outputSize_; }

  size_t livePixelBuffers() const { return pixelBuffers_.size(); }
  // The pixel buffers given out and not yet given back, with their sizes in bytes.
  const std::unordered_map<void*, uint64_t>& pixelBuffers() const { return pixelBuffers_; }
  size_t liveMemBlocks() const { return memBlocks_.size(); }
  uint64_t peakPixelBytes() const { return peakPixelBytes_; }
  const CallCounters& counters() const { return counters_; }
  const std::vector<ProgressReport>& reports() const { return reports_; }
  void ClearRecords();

  LoadContext context;

  // Makes this context the one the callbacks of this thread serve, for as long as it lives.
  // The exports above set it up themselves; tests that drive parts of the module directly
  // hold one around the calls.
  class Current {
   public:
    explicit Current(HostContext* context);
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;
    ~Current();

   private:
    HostContext* previous_;
  };

 protected:
  // Asked with the counters already counting the call: whether AllocPixels gives a buffer of
  // bytes bytes (the host's own limit, 2^31 bytes, holds besides), whether MemAlloc or
  // MemRealloc gives its block, whether the module goes on after a report. This host grants all.
  virtual bool GrantsPixels(uint64_t /*bytes*/) const { return true; }
  virtual bool GrantsMemory() const { return true; }
  virtual bool GrantsGoingOn() const { return true; }
  // A fresh pixel buffer of bytes bytes, before the module writes it.
  virtual void Fresh(void* /*pixels*/, uint64_t /*bytes*/) {}

 private:
  static void* OnAllocPixels(int32_t width, int32_t height, int32_t bitsPerPixel);
  static void OnFreePixels(void* pixels);
  static int32_t OnProgress(ProgressInfo* info);
  static void* OnMemAlloc(size_t size);
  static void OnMemFree(void* block);
  static void* OnMemRealloc(void* block, size_t size);
  static HostContext& Serving();

  void TakeOutput();
  void ReleaseOutput();

  // The bytes the input of the load in progress holds, which bound how much of a fresh pixel
  // buffer is faulted in before the module writes it; UINT64_MAX for saves.
  uint64_t inputBytes_ = UINT64_MAX;
  bool recordReports_ = false;
  std::function<bool(const ProgressInfo&)> reportHook_;
  bool memoryOutput_ = false;
  bool hostMemFunctions_ = false;
  bool outputSizedBySave_ = false;

  std::unordered_map<void*, uint64_t> pixelBuffers_;
  uint64_t pixelBytes_ = 0;
  uint64_t peakPixelBytes_ = 0;
  std::unordered_map<void*, size_t> memBlocks_;
  uint8_t* output_ = nullptr;
  uint32_t outputSize_ = 0;
  bool outputFromHostFunctions_ = false;
  CallCounters counters_;
  std::vector<ProgressReport> reports_;
};

}  // namespace host

#endif
