#include "core/vstdio_file_stream.h"

#include <cstdint>

#include "platform/file_position.h"
#include "platform/file_status.h"
#include "platform/file_write.h"

namespace {

// A full disk must leave its reason in errno for the host. glibc writes the rest of a short
// write again, and that write fails with the reason; the Windows run-time stops at the short
// write without one, so there the run-time's small buffer stays, whose next write tells it.
#ifdef _WIN32
constexpr bool kOwnWriteBuffer = false;
#else
constexpr bool kOwnWriteBuffer = true;
#endif

}  // namespace

VStdioFileStream::VStdioFileStream(const char* path, const char* mode) {
  Open(path, mode);
}

VStdioFileStream::~VStdioFileStream() {
  Close();
}

bool VStdioFileStream::Open(const char* path, const char* mode) {
  Close();
  wholeWriteFailed_ = false;
  file = path == nullptr ? nullptr : std::fopen(path, mode);
  // A file written gets a buffer of many rows: one write call for a run of rows rather than two
  // for each. Without memory for it the run-time's own buffer serves.
  if (kOwnWriteBuffer && file != nullptr && mode[0] == 'w' &&
      writeBuffer_.TryReset(kWriteBufferBytes))
    std::setvbuf(file, writeBuffer_.get(), _IOFBF, kWriteBufferBytes);
  return file != nullptr;
}

bool VStdioFileStream::Seek(int64_t offset, int origin) {
  static const int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < kSeekStart || origin > kSeekEnd) return false;
  return platform::SeekFile(file, offset, kOrigins[origin]);
}

bool VStdioFileStream::IsEof() {
  return std::feof(file) != 0;
}

bool VStdioFileStream::IsBad() {
  return file == nullptr;
}

bool VStdioFileStream::HasError() {
  return std::ferror(file) != 0 || wholeWriteFailed_;
}

int64_t VStdioFileStream::Tell() {
  return platform::TellFile(file);
}

uint64_t VStdioFileStream::Size() {
  std::fflush(file);
  platform::FileStatus status;
  return platform::StatOpenFile(file, &status) ? status.length : 0;
}

uint32_t VStdioFileStream::ModTime() {
  platform::FileStatus status;
  return platform::StatOpenFile(file, &status) ? status.modTime : 0;
}

// At the end of the file the result is the low byte of EOF.
uint8_t VStdioFileStream::GetByte() {
  return static_cast<uint8_t>(std::fgetc(file));
}

uint64_t VStdioFileStream::ReadValue(int width) {
  uint8_t bytes[8];
  if (std::fread(bytes, static_cast<size_t>(width), 1, file) != 1) return 0;
  return Assemble(bytes, width);
}

uint32_t VStdioFileStream::Read(void* destination, uint32_t itemSize, uint32_t itemCount) {
  if (itemSize == 0 || itemCount == 0) return 0;
  return static_cast<uint32_t>(std::fread(destination, itemSize, itemCount, file));
}

char* VStdioFileStream::ReadLine(char* buffer, int32_t size) {
  return std::fgets(buffer, size, file);
}

void VStdioFileStream::PutByte(uint8_t byte) {
  std::fputc(byte, file);
}

uint32_t VStdioFileStream::WriteValue(uint64_t value, int width) {
  uint8_t bytes[8];
  LayOut(value, width, bytes);
  return static_cast<uint32_t>(std::fwrite(bytes, static_cast<size_t>(width), 1, file));
}

uint32_t VStdioFileStream::Write(const void* source, uint32_t itemSize, uint32_t itemCount) {
  if (itemSize == 0 || itemCount == 0) return 0;
#ifndef _WIN32
  const uint64_t bytes = uint64_t{itemSize} * itemCount;
  if (WholeWriteBytes() != 0 && bytes >= WholeWriteBytes() && bytes <= SIZE_MAX) {
    const size_t written = platform::WritePastBuffer(file, source, static_cast<size_t>(bytes));
    if (written < bytes) wholeWriteFailed_ = true;
    return static_cast<uint32_t>(written / itemSize);
  }
#endif
  return static_cast<uint32_t>(std::fwrite(source, itemSize, itemCount, file));
}

int32_t VStdioFileStream::PutString(const char* text) {
  return std::fputs(text, file);
}

int32_t VStdioFileStream::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = std::vfprintf(file, format, args);
  va_end(args);
  return written;
}

void VStdioFileStream::Close() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  // Released after the file, whose last bytes leave from it.
  writeBuffer_.Reset();
}

void VStdioFileStream::Flush() {
  std::fflush(file);
}

// Only a file with a buffer of its own writes past it: the Windows run-time's small buffer
// stays in every write, as it must to tell the reason of a short one.
uint32_t VStdioFileStream::WholeWriteBytes() const {
  return writeBuffer_ ? kWholeWriteBytes : 0;
}
