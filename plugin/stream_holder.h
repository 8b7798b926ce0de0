// StreamHolder: the scoped owner of the one stream of an exported call. It opens a file, a
// reader over the host's memory block, or a growable memory writer, and on release hands a
// writer's block to the host through memData and memSize.
#ifndef VORM_PLUGIN_STREAM_HOLDER_H
#define VORM_PLUGIN_STREAM_HOLDER_H

#include <optional>

#include "boundary/load_context.h"
#include "core/vmem_stream.h"
#include "core/vstdio_file_stream.h"

class StreamHolder {
 public:
  // mode is "rb" for the reading calls, "wb" for saving. With memSize 0 the path names a
  // file; otherwise the call works in memory and the path is not used.
  StreamHolder(const char* path, LoadContext& context, const char* mode);
  StreamHolder(const StreamHolder&) = delete;
  StreamHolder& operator=(const StreamHolder&) = delete;
  ~StreamHolder();

  VStream& stream() { return *stream_; }

 private:
  VStream* stream_;
  std::optional<VStdioFileStream> fileStream_;
  std::optional<VMemStream> memStream_;
  LoadContext& context_;
  bool memoryOutput_ = false;
};

#endif
