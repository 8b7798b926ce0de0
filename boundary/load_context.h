// The records the host hands to every file call: the LoadContext with its callbacks, and the
// ProgressInfo the module reports through Progress. Offsets are those of the 32-bit module;
// the 64-bit build keeps the field order with natural sizes and alignment.
#ifndef VORM_BOUNDARY_LOAD_CONTEXT_H
#define VORM_BOUNDARY_LOAD_CONTEXT_H

#include <cstddef>
#include <cstdint>

#include "boundary/codes.h"
#include "core/basic_string.h"
#include "core/layout_check.h"
#include "core/ptr_array.h"

// One report of a long operation, built on the module's stack and valid during the call only.
struct ProgressInfo {
  uint32_t total = 0;          // steps of the operation: rows, or 100 for colour reduction
  int32_t current = -1;        // -1 before the work, i + 1 before step i, -2 after it
  void* context = nullptr;     // the context's progressContext
  uint8_t enabled = 1;         // always 1
  core::basic_string message;  // "loading...", "saving..." or "Quantize..."
};

// Returns a buffer for width x height pixels of bitsPerPixel bits, or null.
using AllocPixelsFn = void* (*)(int32_t width, int32_t height, int32_t bitsPerPixel);
// Gives back a buffer from AllocPixels; also called with null.
using FreePixelsFn = void (*)(void* pixels);
// A report: the low 8 bits of the answer are 0 to cancel, anything else to go on.
using ProgressFn = int32_t (*)(ProgressInfo* info);
// The host's memory functions for output written to memory (malloc, free, realloc alike).
using MemAllocFn = void* (*)(size_t size);
using MemFreeFn = void (*)(void* block);
using MemReallocFn = void* (*)(void* block, size_t size);

// Owned by the host. The module reads and writes only the named fields; the host's bytes are
// never touched.
struct LoadContext {
  LoadContext() : images(8, 8) {}

  uint8_t hostBytes0[8] = {};
  FormatCode format = FormatCode::PPM;  // the file to inspect or load (reading calls)
  AllocPixelsFn AllocPixels = nullptr;
  FreePixelsFn FreePixels = nullptr;
  ProgressFn Progress = nullptr;    // null: no progress is reported at all
  void* progressContext = nullptr;  // copied into every ProgressInfo
  core::ptr_array images;           // of Image*: loaders append one, saving reads entry 0
  uint8_t hostBytes1[8] = {};
  void* memData = nullptr;  // memory input; after a memory save, the output block
  uint8_t hostBytes2[2] = {};
  uint8_t thumbnailWanted = 0;  // LoadImageThumbnail works only when not 0
  uint8_t hostBytes3[1] = {};
  uint32_t memSize = 0;    // 0: the path names a file; else memory (length, or written)
  int32_t thumbWidth = 0;  // the thumbnail box
  int32_t thumbHeight = 0;
  MemAllocFn MemAlloc = nullptr;  // null selects malloc, free and realloc for all three
  MemFreeFn MemFree = nullptr;
  MemReallocFn MemRealloc = nullptr;
  uint32_t memInitialSize = 0;  // first size of the output block; 0 means 65535
  uint32_t memGrowBy = 0;       // least growth of the output block; 0 means 65535
};

#if VORM_BOUNDARY_32
VORM_ASSERT_OFFSET(ProgressInfo, total, 0)
VORM_ASSERT_OFFSET(ProgressInfo, current, 4)
VORM_ASSERT_OFFSET(ProgressInfo, context, 8)
VORM_ASSERT_OFFSET(ProgressInfo, enabled, 12)
VORM_ASSERT_OFFSET(ProgressInfo, message, 16)
VORM_ASSERT_OFFSET(ProgressInfo, message.data, 36)
VORM_ASSERT_SIZE(ProgressInfo, 40);

VORM_ASSERT_OFFSET(LoadContext, format, 8)
VORM_ASSERT_OFFSET(LoadContext, AllocPixels, 12)
VORM_ASSERT_OFFSET(LoadContext, FreePixels, 16)
VORM_ASSERT_OFFSET(LoadContext, Progress, 20)
VORM_ASSERT_OFFSET(LoadContext, progressContext, 24)
VORM_ASSERT_OFFSET(LoadContext, images, 28)
VORM_ASSERT_OFFSET(LoadContext, hostBytes1, 56)
VORM_ASSERT_OFFSET(LoadContext, memData, 64)
VORM_ASSERT_OFFSET(LoadContext, thumbnailWanted, 70)
VORM_ASSERT_OFFSET(LoadContext, memSize, 72)
VORM_ASSERT_OFFSET(LoadContext, thumbWidth, 76)
VORM_ASSERT_OFFSET(LoadContext, thumbHeight, 80)
VORM_ASSERT_OFFSET(LoadContext, MemAlloc, 84)
VORM_ASSERT_OFFSET(LoadContext, MemFree, 88)
VORM_ASSERT_OFFSET(LoadContext, MemRealloc, 92)
VORM_ASSERT_OFFSET(LoadContext, memInitialSize, 96)
VORM_ASSERT_OFFSET(LoadContext, memGrowBy, 100)
VORM_ASSERT_SIZE(LoadContext, 104);
#endif

#endif
