// The samples of the ASCII rasters (P1, P2, P3).
#ifndef VORM_PNM_SAMPLE_READER_H
#define VORM_PNM_SAMPLE_READER_H

#include <cstdint>
#include <cstring>

#include "pnm/byte_source.h"
#include "pnm/sample_block.h"

// One decimal number: bytes up to 0x20 are skipped, the first other byte must be a digit (it is
// consumed either way), and the number runs to the first non-digit, which is consumed too, or
// to the end of the data. Arithmetic is unsigned and wraps at 32 bits.
bool ReadSampleByBytes(ByteSource& source, uint32_t* value);
// One P1 pixel: bytes up to 0x20 are skipped, then exactly one digit is consumed; '0' is white
// (0), any other digit black (1). Plain bitmaps often run their digits together.
bool ReadBitmapDigitByBytes(ByteSource& source, uint8_t* black);
// Both read a byte at a time through the source, whatever is buffered. The inline readers
// below scan the bytes already buffered in place, and come here for a value they do not hold
// whole and for a number of a form their scans leave.

// The weights of a number's first three digits by its length: samples up to 999 are read from
// eight bytes at once, without a branch on how many digits they have.
inline constexpr uint32_t kDigitWeights[4][3] = {{0, 0, 0}, {1, 0, 0}, {10, 1, 0}, {100, 10, 1}};

// The first byte from at on that is above 0x20, or end.
inline const uint8_t* SkipBlanks(const uint8_t* at, const uint8_t* end) {
  while (at != end && *at <= 0x20)
    ++at;
  return at;
}

// A number of one to three digits at the start of the eight bytes from at on, and the byte
// that ends it: its value, and the bytes it takes with that byte; 0 when the bytes start
// otherwise (no digit, or a longer number).
inline uint32_t ShortNumber(const uint8_t* at, uint32_t* value) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the lowest");
  uint64_t bytes;
  std::memcpy(&bytes, at, 8);
  bytes ^= 0x3030303030303030;  // '0' to '9' become 0 to 9
  // Bit 7 of each byte set where it is no digit: its value less '0' (by the exclusive or) is
  // 10 or more, or has bit 7 set.
  const uint64_t other =
      (((bytes & 0x7F7F7F7F7F7F7F7F) + 0x7676767676767676) | bytes) & 0x8080808080808080;
  const uint32_t length = other == 0 ? 8 : static_cast<uint32_t>(__builtin_ctzll(other)) / 8;
  if (length == 0 || length > 3) return 0;
  const uint32_t* weights = kDigitWeights[length];
  *value = static_cast<uint32_t>((bytes & 0xFF) * weights[0] + (bytes >> 8 & 0xFF) * weights[1] +
                                 (bytes >> 16 & 0xFF) * weights[2]);
  return length + 1;
}

// count values read as readOne reads them one after another: the answer is how many were read,
// count unless one failed. scan takes what the buffered bytes from *next to end hold of them
// (as many as it answers, *next moved past them), the source advanced once for all of them;
// the value after them, past the buffered bytes or of a form scan leaves, is readOne's.
template <typename Value, typename Scan, typename ReadOne>
inline uint32_t ReadRun(ByteSource& source, Value* values, uint32_t count, Scan scan,
                        ReadOne readOne) {
  uint32_t read = 0;
  while (read < count) {
    const uint8_t* const start = source.data();
    const uint8_t* next = start;
    read += scan(&next, start + source.available(), values + read, count - read);
    source.Advance(static_cast<uint32_t>(next - start));
    if (read < count) {
      if (!readOne(source, &values[read])) return read;
      ++read;
    }
  }
  return read;
}

// count samples into values, read as ReadSampleByBytes reads them one after another. The
// samples that the buffered bytes hold whole are scanned a window at a time where it holds
// them, else one by one; a long one, or one past the buffered bytes, byte by byte.
inline uint32_t ReadSamples(ByteSource& source, uint32_t* values, uint32_t count) {
  auto scan = [](const uint8_t** next, const uint8_t* end, uint32_t* values, uint32_t count) {
    uint32_t read = 0;
    while (read < count) {
      if (static_cast<uint32_t>(end - *next) >= kWindowReach) {
        const uint32_t taken = ScanSampleWindow(*next, values + read, count - read, next);
        read += taken;
        if (taken != 0) continue;
      }
      const uint8_t* const at = SkipBlanks(*next, end);
      const uint32_t taken = end - at >= 8 ? ShortNumber(at, &values[read]) : 0;
      if (taken == 0) break;
      *next = at + taken;
      ++read;
    }
    return read;
  };
  return ReadRun(source, values, count, scan, ReadSampleByBytes);
}

// count P1 pixels into black, read as ReadBitmapDigitByBytes reads them one after another: the
// answer is how many were read, count unless one failed. The buffered bytes are taken a window
// at a time while they hold digits and blanks only, the rest one by one; a digit past the
// buffered bytes byte by byte.
inline uint32_t ReadBitmapDigits(ByteSource& source, uint8_t* black, uint32_t count) {
  auto scan = [](const uint8_t** next, const uint8_t* end, uint8_t* black, uint32_t count) {
    uint32_t read = 0;
    while (read < count && static_cast<uint32_t>(end - *next) >= kWindowBytes) {
      const uint32_t taken = ScanBitmapWindow(*next, black + read, count - read, next);
      if (taken == 0) break;
      read += taken;
    }
    while (read < count) {
      const uint8_t* const at = SkipBlanks(*next, end);
      if (at == end || !IsDigit(*at)) break;
      black[read++] = *at != '0';
      *next = at + 1;
    }
    return read;
  };
  return ReadRun(source, black, count, scan, ReadBitmapDigitByBytes);
}

#endif
