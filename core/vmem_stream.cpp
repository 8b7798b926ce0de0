/*
 * Reads and writes bytes in one block of memory, either the host's, whose size is fixed, or the
 * stream's own, which grows as it is written. Reads and writes share one position, pos, kept at or
 * below length, so length - pos cannot wrap. Trouble is left in flags: a read that meets the end
 * sets atEof, and a failed allocation sets failed, after which Write refuses until Close clears
 * it.
 */
#include "core/vmem_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/allocate.h"

namespace {

constexpr uint32_t kDefaultBlock = 0xFFFF;

bool IsLineEnd(uint8_t byte) {
  return byte == 10 || byte == 13;
}

}  // namespace

VMemStream::VMemStream(void* block, uint32_t length)
    : external(1), data(static_cast<uint8_t*>(block)), length(length) {}

VMemStream::VMemStream(AllocFn alloc, FreeFn release, ReallocFn resize, uint32_t initialSize,
                       uint32_t growStep)
    : external(0), data(nullptr), length(0) {
  // A null alloc replaces all three functions, so that one heap serves them all. Otherwise release
  // must be given, as the destructor calls it unchecked, while resize may be null: Grow then
  // copies by hand.
  if (alloc == nullptr) {
    allocFn = std::malloc;
    freeFn = std::free;
    reallocFn = std::realloc;
  } else {
    allocFn = alloc;
    freeFn = release;
    reallocFn = resize;
  }
  growBy = growStep == 0 ? kDefaultBlock : growStep;
  uint32_t size = initialSize == 0 ? kDefaultBlock : initialSize;
  data = static_cast<uint8_t*>(allocFn(size));
  if (data == nullptr) {
    failed = 1;
  } else {
    capacity = size;
  }
}

VMemStream::~VMemStream() {
  if (!external && data != nullptr) freeFn(data);
}

// With length 100 and pos 40, kSeekCurrent takes offsets from -40 to 60. A refused seek leaves pos
// and atEof as they were.
bool VMemStream::Seek(int64_t offset, int origin) {
  int64_t base;
  switch (origin) {
    case kSeekStart:
      base = 0;
      break;
    case kSeekCurrent:
      base = pos;
      break;
    case kSeekEnd:
      base = length;
      break;
    default:
      return false;
  }
  // Compared before adding, so that no offset can overflow.
  if (offset < -base || offset > int64_t{length} - base) return false;
  pos = static_cast<uint32_t>(base + offset);
  atEof = 0;
  return true;
}

bool VMemStream::IsEof() {
  return atEof != 0;
}

bool VMemStream::IsBad() {
  return external && data == nullptr;
}

bool VMemStream::HasError() {
  return failed != 0;
}

int64_t VMemStream::Tell() {
  return pos;
}

uint64_t VMemStream::Size() {
  return length;
}

uint8_t VMemStream::GetByte() {
  if (pos >= length || data == nullptr) {
    atEof = 1;
    return 0;
  }
  return data[pos++];
}

// A value is read whole or not at all: with 3 bytes left, a 4-byte read returns 0 and sets atEof,
// but pos stays.
uint64_t VMemStream::ReadValue(int width) {
  if (length - pos < static_cast<uint32_t>(width) || data == nullptr) {
    atEof = 1;
    return 0;
  }
  uint64_t value = Assemble(data + pos, width);
  pos += static_cast<uint32_t>(width);
  return value;
}

uint32_t VMemStream::Read(void* destination, uint32_t itemSize, uint32_t itemCount) {
  if (itemSize == 0 || itemCount == 0) return 0;
  // 64-bit: item size times count may pass 2^32.
  uint64_t requested = uint64_t{itemSize} * itemCount;
  uint64_t available = data == nullptr ? 0 : length - pos;
  uint32_t copied = static_cast<uint32_t>(std::min(requested, available));
  // Only asking past the end counts as meeting it; a read that stops exactly at length leaves
  // atEof unchanged.
  if (pos + requested > length) atEof = 1;
  if (copied != 0) std::memcpy(destination, data + pos, copied);
  pos += copied;
  return copied / itemSize;
}

// The first line-end byte is stored and a second one skipped: CR LF leaves only CR in the buffer.
// A line longer than size - 1 bytes comes back in pieces over several calls.
char* VMemStream::ReadLine(char* buffer, int32_t size) {
  if (size <= 1) return nullptr;
  int32_t stored = 0;
  while (stored < size - 1) {
    if (pos >= length || data == nullptr) {
      atEof = 1;
      break;
    }
    uint8_t byte = data[pos++];
    buffer[stored++] = static_cast<char>(byte);
    if (!IsLineEnd(byte)) continue;
    // A second line-end byte belongs to the same line end; looking past the last byte
    // meets the end of the data.
    if (pos >= length) {
      atEof = 1;
    } else if (IsLineEnd(data[pos])) {
      ++pos;
    } else {
      atEof = 0;  // the byte looked at is put back, as a seek back would
    }
    break;
  }
  if (stored == 0) return nullptr;
  buffer[stored] = 0;
  return buffer;
}

void VMemStream::PutByte(uint8_t byte) {
  if (!external) {
    Write(&byte, 1, 1);
  } else if (pos < length) {
    data[pos++] = byte;
  }
}

uint32_t VMemStream::WriteValue(uint64_t value, int width) {
  uint8_t bytes[8];
  LayOut(value, width, bytes);
  return Write(bytes, static_cast<uint32_t>(width), 1);
}

// Grows a full writer's block by at least needed bytes (and at least growBy). A failed or
// wrapping growth keeps the old block, its capacity and length, and sets failed.
bool VMemStream::Grow(uint64_t needed) {
  // Added in 64 bits so that a sum past 32 bits is refused, not wrapped. From capacity 100 with
  // growBy 50, 10 more bytes give 150 and 200 more give 300.
  uint64_t grown = uint64_t{capacity} + std::max<uint64_t>(growBy, needed);
  uint8_t* block = nullptr;
  if (grown <= UINT32_MAX) {
    if (reallocFn != nullptr) {
      block = static_cast<uint8_t*>(reallocFn(data, static_cast<size_t>(grown)));
    } else {
      block = static_cast<uint8_t*>(allocFn(static_cast<size_t>(grown)));
      if (block != nullptr && data != nullptr) {
        std::memcpy(block, data, length);
        freeFn(data);
      }
    }
  }
  if (block == nullptr) {
    failed = 1;
    return false;
  }
  data = block;
  capacity = static_cast<uint32_t>(grown);
  return true;
}

uint32_t VMemStream::Write(const void* source, uint32_t itemSize, uint32_t itemCount) {
  if (failed || itemSize == 0 || itemCount == 0) return 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(source);
  uint64_t requested = uint64_t{itemSize} * itemCount;
  if (external) {
    uint32_t copied = static_cast<uint32_t>(std::min<uint64_t>(requested, length - pos));
    if (copied != 0) std::memcpy(data + pos, bytes, copied);
    pos += copied;
    return copied / itemSize;
  }
  // The rest of the block is filled before it grows. With capacity 10, pos 8 and three 4-byte
  // items, 2 bytes go in first; if Grow then fails they stay, pos is 10 and the result is 0 items.
  uint32_t first = 0;
  if (pos < capacity) {
    first = static_cast<uint32_t>(std::min<uint64_t>(requested, capacity - pos));
    std::memcpy(data + pos, bytes, first);
    pos += first;
    length = std::max(length, pos);
  }
  uint64_t rest = requested - first;
  if (rest == 0) return first / itemSize;
  if (!Grow(rest)) return first / itemSize;
  std::memcpy(data + pos, bytes + first, static_cast<size_t>(rest));
  pos += static_cast<uint32_t>(rest);
  // While the stream holds its block, pos had reached the old capacity before Grow, so it is now
  // the highest position written.
  length = pos;
  return itemCount;
}

int32_t VMemStream::PutString(const char* text) {
  size_t n = std::strlen(text);
  if (n > UINT32_MAX) return 0;
  return static_cast<int32_t>(Write(text, 1, static_cast<uint32_t>(n)));
}

int32_t VMemStream::Printf(const char* format, ...) {
  char local[256];
  va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so a second pass needs its own copy. Up to 255 characters
  // fit local with the terminator; longer text is formatted again into n + 1 heap bytes.
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(local, sizeof local, format, args);
  va_end(args);
  int32_t written = 0;
  if (n >= 0 && static_cast<size_t>(n) < sizeof local) {
    written = static_cast<int32_t>(Write(local, 1, static_cast<uint32_t>(n)));
  } else if (n >= 0) {
    core::scoped_buffer<char> text;
    if (text.TryReset(static_cast<size_t>(n) + 1)) {
      std::vsnprintf(text.get(), static_cast<size_t>(n) + 1, format, again);
      written = static_cast<int32_t>(Write(text.get(), 1, static_cast<uint32_t>(n)));
    } else if (!external) {
      failed = 1;
    }
  }
  va_end(again);
  return written;
}

// A writer keeps its functions and growBy, so a later Write can grow a new block from capacity 0.
void VMemStream::Close() {
  if (external) return;
  if (data != nullptr) freeFn(data);
  data = nullptr;
  length = pos = capacity = 0;
  atEof = failed = 0;
}

// With data null, the destructor and Close no longer free the block just handed over.
void* VMemStream::TakeBlock() {
  void* block = data;
  data = nullptr;
  capacity = 0;
  return block;
}
