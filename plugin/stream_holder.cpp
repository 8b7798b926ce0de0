#include "plugin/stream_holder.h"

StreamHolder::StreamHolder(const char* path, LoadContext& context, const char* mode)
    : context_(context) {
  if (context.memSize == 0) {
    stream_ = &fileStream_.emplace(path, mode);
  } else if (mode[0] == 'w') {
    // MemAlloc null selects the run-time's three functions inside the writer.
    stream_ = &memStream_.emplace(context.MemAlloc, context.MemFree, context.MemRealloc,
                                  context.memInitialSize, context.memGrowBy);
    memoryOutput_ = true;
  } else {
    stream_ = &memStream_.emplace(context.memData, context.memSize);
  }
}

StreamHolder::~StreamHolder() {
  if (memoryOutput_) {
    // On every way out of a save, whatever its result: the host owns the block from now on.
    context_.memData = memStream_->TakeBlock();
    context_.memSize = memStream_->length;
  }
  fileStream_.reset();
  memStream_.reset();
}
