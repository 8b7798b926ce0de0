// VMemStream: a VStream over memory. Either a reader (or in-place writer) over a block that
// stays the host's, or a growable writer that owns its block until the block is taken.
#ifndef VORM_CORE_VMEM_STREAM_H
#define VORM_CORE_VMEM_STREAM_H

#include <cstddef>

#include "core/vstream.h"

class VMemStream : public VStream {
 public:
  using AllocFn = void* (*)(size_t size);
  using FreeFn = void (*)(void* block);
  using ReallocFn = void* (*)(void* block, size_t size);

  // A stream over the host's block of length bytes; a null block makes the stream bad.
  VMemStream(void* block, uint32_t length);
  // A growable writer. A null allocFn selects malloc, free and realloc for all three; a
  // growth step or initial size of 0 means 65535. A failed first block sets failed.
  VMemStream(AllocFn allocFn, FreeFn freeFn, ReallocFn reallocFn, uint32_t initialSize,
             uint32_t growStep);
  ~VMemStream() override;

  bool Seek(int64_t offset, int origin) override;
  bool IsEof() override;
  bool IsBad() override;
  bool HasError() override;
  int64_t Tell() override;
  uint64_t Size() override;
  uint8_t GetByte() override;
  uint32_t Read(void* destination, uint32_t itemSize, uint32_t itemCount) override;
  char* ReadLine(char* buffer, int32_t size) override;
  void PutByte(uint8_t byte) override;
  uint32_t Write(const void* source, uint32_t itemSize, uint32_t itemCount) override;
  int32_t PutString(const char* text) override;
  int32_t Printf(const char* format, ...) override VORM_PRINTF_FORMAT(2, 3);
  void Close() override;

  // Hands a writer's block to the caller, who releases it with the writer's own free
  // function; the stream keeps its length (Size) but no block.
  void* TakeBlock();

  uint8_t external;    // the block is the host's: never grown, released or handed back
  uint8_t atEof = 0;   // a read met the end of the data
  uint8_t failed = 0;  // a growth or the first block failed; later writes are refused
  uint8_t* data;       // the block, or null
  uint32_t length;     // valid bytes: the host's length, or the highest position written
  uint32_t pos = 0;    // current position, at most length
  AllocFn allocFn = nullptr;
  FreeFn freeFn = nullptr;
  ReallocFn reallocFn = nullptr;
  uint32_t growBy = 0;    // least growth of a writer's block
  uint32_t capacity = 0;  // bytes of the block now allocated

 protected:
  uint64_t ReadValue(int width) override;
  uint32_t WriteValue(uint64_t value, int width) override;

 private:
  bool Grow(uint64_t needed);
};

#endif
