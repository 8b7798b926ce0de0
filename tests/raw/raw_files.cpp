/*
 * Builds RAW files from a formula for their samples and works out the pixels a load must give for
 * them. A file is made either by appending its rows in order or by writing each row at a computed
 * offset into a sparse file, so the append order and the offset arithmetic must describe the same
 * layout. The expected pixels come from the formula and the offsets, never from the bytes written,
 * and the offsets also decide which rows a shortened file still holds.
 */
#include "raw_files.h"

#include <vector>

namespace rawtest {

namespace {

// A single channel has one plane whichever way it is stored.
bool Planar(const Layout& l) {
  return l.planar && l.channels != 1;
}

int64_t StoredRow(const Layout& l) {
  return int64_t{l.width} * l.channels * l.bits / 8;
}
int64_t PlaneRow(const Layout& l) {
  return int64_t{l.width} * l.bits / 8;
}

// Where row y of plane k starts (interleaved files have one plane holding whole rows).
int64_t RowStart(const Layout& l, int32_t k, int32_t y) {
  // Padding follows each plane's row in a planar file, so a plane takes height times row plus
  // padding. With 4 x 2 pixels of 8 bits, header 100 and padding 2^30, plane 1 starts at 100 + 2 x
  // (2^30 + 4) = 2^31 + 108, which is why row is 64 bits wide.
  const int64_t row = (Planar(l) ? PlaneRow(l) : StoredRow(l)) + l.padding;
  return l.header + k * row * l.height + y * row;
}

void Put(test::Bytes& bytes, const Layout& l, int32_t x, int32_t y, int32_t c) {
  const uint16_t value = Sample(x, y, c);
  if (l.bits == 8) {
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  } else if (l.littleEndian) {
    bytes.insert(bytes.end(), {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
  } else {
    bytes.insert(bytes.end(), {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
  }
}

// Stored row y of plane k (the whole row of an interleaved file), without its padding.
test::Bytes StoredRowBytes(const Layout& l, int32_t k, int32_t y) {
  test::Bytes bytes;
  for (int32_t x = 0; x < l.width; ++x) {
    if (Planar(l)) {
      Put(bytes, l, x, y, k);
    } else {
      for (int32_t c = 0; c < l.channels; ++c)
        Put(bytes, l, x, y, c);
    }
  }
  return bytes;
}

int32_t Planes(const Layout& l) {
  return Planar(l) ? l.channels : 1;
}

}  // namespace

std::string Layout::Name() const {
  return std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(channels) +
         "x" + std::to_string(bits) + (littleEndian ? " le" : " be") + " order " +
         std::to_string(channelOrder) + (planar ? " planar" : " interleaved") + " header " +
         std::to_string(header) + " padding " + std::to_string(padding);
}

pix::RAWLoadDesc Options(const Layout& l) {
  pix::RAWLoadDesc options;
  options.width = l.width;
  options.height = l.height;
  options.channels = l.channels;
  options.bitsPerSample = l.bits;
  options.littleEndian = l.littleEndian ? 1 : 0;
  options.channelOrder = l.channelOrder;
  options.interleaved = l.planar ? 0 : 1;
  options.headerSize = l.header;
  options.rowPadding = l.padding;
  return options;
}

uint16_t Sample(int32_t x, int32_t y, int32_t c) {
  // Both casts keep the value modulo 256. Sample(0, 0, 0) has high byte 13 and low byte 200, so it
  // is 0x0DC8.
  const auto high = static_cast<uint8_t>(x * 37 + y * 101 + c * 59 + 13);
  const auto low = static_cast<uint8_t>(x * 11 + y * 7 + c * 3 + 200);
  return static_cast<uint16_t>(high << 8 | low);
}

test::Bytes FileBytes(const Layout& l) {
  test::Bytes bytes(static_cast<size_t>(l.header), 0xDD);
  const test::Bytes padding(static_cast<size_t>(l.padding), 0xEE);
  for (int32_t k = 0; k < Planes(l); ++k) {
    for (int32_t y = 0; y < l.height; ++y) {
      const test::Bytes row = StoredRowBytes(l, k, y);
      bytes.insert(bytes.end(), row.begin(), row.end());
      bytes.insert(bytes.end(), padding.begin(), padding.end());
    }
  }
  return bytes;
}

uint64_t WriteSparseFile(const std::string& path, const Layout& l) {
  std::vector<test::Piece> pieces;
  for (int32_t k = 0; k < Planes(l); ++k) {
    for (int32_t y = 0; y < l.height; ++y)
      pieces.push_back({static_cast<uint64_t>(RowStart(l, k, y)), StoredRowBytes(l, k, y)});
  }
  // Row 0 of the plane after the last one would start where the file ends, so the length includes
  // the padding after the final row.
  const uint64_t length = static_cast<uint64_t>(RowStart(l, Planes(l), 0));
  test::WriteSparseFile(path, length, pieces);
  return length;
}

Decoded Expected(const Layout& l, uint64_t length, int32_t depth) {
  const auto end = static_cast<int64_t>(length);
  const bool planar = Planar(l);
  const int32_t planes = Planes(l);
  const int64_t rowBytes = planar ? PlaneRow(l) : StoredRow(l);
  // Only the row's own bytes count: a file cut inside the padding behind a row still holds that
  // row.
  auto whole = [&](int32_t k, int32_t y) { return RowStart(l, k, y) + rowBytes <= end; };
  for (int32_t k = 0; k < planes; ++k) {
    // A planar file needs the first row of each plane, so a cut before the end of the last plane's
    // first row already fails.
    if (!whole(k, 0)) return {ResultCode::BADI, {}};
  }
  const size_t stride = (size_t(l.width) * depth + 31) / 32 * 4;
  test::Bytes pixels(stride * size_t(l.height), 0);
  for (int32_t y = 0; y < l.height; ++y) {
    // Interleaved rows end at the first one the file does not hold whole.
    if (!planar && !whole(0, y)) break;
    for (int32_t x = 0; x < l.width; ++x) {
      // Three-channel files leave the fourth byte at 255, which becomes the alpha of a 32-bit
      // image; a fourth stored channel replaces it.
      uint8_t stored[4] = {0, 0, 0, 255};
      for (int32_t c = 0; c < l.channels; ++c) {
        const bool held = whole(planar ? c : 0, y);
        // In a planar file the channels of one pixel can differ here: a plane that is cut gives 0,
        // alpha included, while the others keep their samples.
        stored[c] = held ? static_cast<uint8_t>(Sample(x, y, c) >> 8) : 0;
      }
      uint8_t* out = pixels.data() + stride * size_t(y) + size_t(x) * size_t(depth / 8);
      if (l.channels == 1) {
        out[0] = out[1] = out[2] = stored[0];
        out[3] = 255;
        continue;
      }
      // Image pixels are blue, green, red in memory, so a red-first file has its channels 0 and 2
      // exchanged.
      out[0] = stored[l.RedFirst() ? 2 : 0];
      out[1] = stored[1];
      out[2] = stored[l.RedFirst() ? 0 : 2];
      if (depth == 32) out[3] = stored[3];
    }
  }
  return {ResultCode::RCOK, pixels};
}

}  // namespace rawtest
