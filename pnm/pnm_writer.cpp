/*
 * Writes the Netpbm header and then one row per call, picking the text or binary form from the
 * magic digit alone. An unlisted magic writes no row.
 */
#include "pnm/pnm_writer.h"

#include <optional>

#include "core/byte_counts.h"

namespace {

constexpr uint8_t kLineFeed = 10;

// One binary row of width pixels of bitsPerPixel bits, in a single item.
void WriteBinaryRow(VStream& stream, const uint8_t* row, uint32_t width, uint32_t bitsPerPixel) {
  std::optional<uint32_t> bytes = core::PackedRowBytes(width, bitsPerPixel);
  if (bytes) stream.Write(row, *bytes, 1);
}

}  // namespace

void WritePnmHeader(VStream& stream, char magic, uint32_t width, uint32_t height) {
  stream.Printf("P%c\n%u %u\n", magic, width, height);
  // The maximum is fixed at 255 because samples are written from single bytes.
  if (magic != '1' && magic != '4') stream.Printf("255\n");
}

void WritePnmRow(VStream& stream, char magic, const uint8_t* row, uint32_t width) {
  switch (magic) {
    case '1':
      for (uint32_t x = 0; x < width; ++x)
        stream.Printf("%u ", row[x]);
      stream.PutByte(kLineFeed);
      break;
    case '2':
      // Grey rows still hold three bytes per pixel: pixel 2 is read from row[6].
      for (uint32_t x = 0; x < width; ++x)
        stream.Printf("%u ", row[3 * x]);
      stream.PutByte(kLineFeed);
      break;
    case '3':
      for (uint32_t x = 0; x < width; ++x, row += 3)
        stream.Printf("%u %u %u ", row[0], row[1], row[2]);
      stream.PutByte(kLineFeed);
      break;
    case '4':
      WriteBinaryRow(stream, row, width, 1);
      break;
    case '5':
      // The samples lie three bytes apart, so they cannot go out in one write as P6 rows do.
      for (uint32_t x = 0; x < width; ++x)
        stream.PutByte(row[3 * x]);
      break;
    case '6':
      WriteBinaryRow(stream, row, width, 24);
      break;
  }
}
