// VStream: the byte stream of one exported call, a small stdio look-alike. Callers poll the
// end, error and bad flags; nothing here throws.
#ifndef VORM_CORE_VSTREAM_H
#define VORM_CORE_VSTREAM_H

#include <cstdarg>
#include <cstdint>

#if defined(__MINGW32__)
#define VORM_PRINTF_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define VORM_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#endif

enum SeekOrigin : int { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

class VStream {
 public:
  VStream() = default;
  VStream(const VStream&) = delete;
  VStream& operator=(const VStream&) = delete;
  virtual ~VStream() = default;

  virtual bool Open(const char* path, const char* mode);
  virtual bool Seek(int64_t offset, int origin) = 0;
  virtual bool IsEof() = 0;
  virtual bool IsBad() = 0;
  virtual bool HasError();
  // Positions and lengths are 64-bit: files pass 4 GiB.
  virtual int64_t Tell() = 0;
  virtual uint64_t Size() = 0;
  virtual uint32_t ModTime();
  virtual uint8_t GetByte() = 0;
  // 16-, 32- and 64-bit values in the stream's byte order; 0 when the data ends first.
  uint16_t ReadU16();
  uint32_t ReadU32();
  uint64_t ReadU64();
  // Whole items read; a partial item at the end is consumed but not counted.
  virtual uint32_t Read(void* destination, uint32_t itemSize, uint32_t itemCount) = 0;
  virtual char* ReadLine(char* buffer, int32_t size) = 0;
  virtual void PutByte(uint8_t byte) = 0;
  // The same values written: 1 when written whole, else 0.
  uint32_t WriteU16(uint16_t value);
  uint32_t WriteU32(uint32_t value);
  uint32_t WriteU64(uint64_t value);
  virtual uint32_t Write(const void* source, uint32_t itemSize, uint32_t itemCount) = 0;
  virtual int32_t PutString(const char* text) = 0;
  virtual int32_t Printf(const char* format, ...) VORM_PRINTF_FORMAT(2, 3) = 0;
  virtual void Close();
  // Hands buffered output to the system, so that an error it meets shows in HasError.
  virtual void Flush();
  // The size from which a Write goes to the system as it stands, copied into no buffer; 0 when
  // every Write is copied. A writer that gathers its bytes into blocks of this size saves a copy.
  virtual uint32_t WholeWriteBytes() const;

  // Set: 16-, 32- and 64-bit values are most significant byte first. Every stream starts
  // little-endian.
  uint8_t bigEndian = 0;

 protected:
  // A value of width bytes (2, 4 or 8) read or written, as the U16, U32 and U64 forms above
  // answer.
  virtual uint64_t ReadValue(int width) = 0;
  virtual uint32_t WriteValue(uint64_t value, int width) = 0;
  // The width bytes of a multi-byte value in this stream's byte order, and back.
  void LayOut(uint64_t value, int width, uint8_t* bytes) const;
  uint64_t Assemble(const uint8_t* bytes, int width) const;
};

#endif
