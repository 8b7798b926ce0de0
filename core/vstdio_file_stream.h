// VStdioFileStream: a VStream over a stdio file, opened at construction.
#ifndef VORM_CORE_VSTDIO_FILE_STREAM_H
#define VORM_CORE_VSTDIO_FILE_STREAM_H

#include <cstdio>

#include "core/allocate.h"
#include "core/vstream.h"

class VStdioFileStream : public VStream {
 public:
  // A failed open leaves a stream whose IsBad answers true.
  VStdioFileStream(const char* path, const char* mode);
  ~VStdioFileStream() override;

  bool Open(const char* path, const char* mode) override;
  bool Seek(int64_t offset, int origin) override;
  bool IsEof() override;
  bool IsBad() override;
  bool HasError() override;
  int64_t Tell() override;
  uint64_t Size() override;
  uint32_t ModTime() override;
  uint8_t GetByte() override;
  uint32_t Read(void* destination, uint32_t itemSize, uint32_t itemCount) override;
  char* ReadLine(char* buffer, int32_t size) override;
  void PutByte(uint8_t byte) override;
  uint32_t Write(const void* source, uint32_t itemSize, uint32_t itemCount) override;
  int32_t PutString(const char* text) override;
  int32_t Printf(const char* format, ...) override VORM_PRINTF_FORMAT(2, 3);
  void Close() override;
  void Flush() override;
  uint32_t WholeWriteBytes() const override;

  std::FILE* file = nullptr;  // owned; null when opening failed

 protected:
  uint64_t ReadValue(int width) override;
  uint32_t WriteValue(uint64_t value, int width) override;

 private:
  static constexpr size_t kWriteBufferBytes = 256 * 1024;
  // Writes of this many bytes and more pass by the buffer.
  static constexpr uint32_t kWholeWriteBytes = 64 * 1024;

  core::scoped_buffer<char> writeBuffer_;  // the file's buffer when it is written
  bool wholeWriteFailed_ = false;          // a write past the buffer came short
};

#endif
