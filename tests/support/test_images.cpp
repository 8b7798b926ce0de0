/*
 * Builds the pixel data that tests feed to the module and reads it back as plain bytes. Tests
 * describe pictures as packed rows, with no padding; MakeImage spreads these over rows padded to
 * four bytes and has an Image copy them, and PackedPixels drops the padding again, so expected and
 * actual pixels compare as byte vectors. The picture, ramp and file makers compute their samples
 * from the position alone, so the same arguments give the same bytes in each run.
 */
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test {

namespace {

// Rounds the bits up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2.
uint32_t PackedRow(int32_t width, int32_t depth) {
  return (static_cast<uint32_t>(width) * static_cast<uint32_t>(depth) + 7) / 8;
}

// Rounds the bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words or 12
// bytes, against 9 packed.
uint32_t PaddedRow(int32_t width, int32_t depth) {
  return (static_cast<uint32_t>(width) * static_cast<uint32_t>(depth) + 31) / 32 * 4;
}

}  // namespace

std::unique_ptr<Image> MakeImage(int32_t depth, int32_t width, int32_t height,
                                 const Bytes& packedRows, const Palette& palette) {
  const uint32_t packed = PackedRow(width, depth);
  const uint32_t padded = PaddedRow(width, depth);
  // The copy below reads height packed rows, so the caller must pass exactly that many bytes.
  EXPECT_EQ(packedRows.size(), size_t{packed} * static_cast<uint32_t>(height));
  Bytes rows(size_t{padded} * static_cast<uint32_t>(height), 0);
  // A row of no bytes skips the copy, as both vectors are then empty and their data() may be null.
  for (int32_t y = 0; y < height && packed != 0; ++y) {
    std::memcpy(rows.data() + size_t{padded} * y, packedRows.data() + size_t{packed} * y, packed);
  }
  auto image = std::make_unique<Image>(nullptr, 0, 0, true);
  // Entries that a shorter palette does not supply stay zero, and those past 256 are ignored.
  uint8_t entries[256][4] = {};
  for (size_t i = 0; i < palette.size() && i < 256; ++i)
    std::memcpy(entries[i], palette[i].data(), 4);
  image->InstallPixels(rows.data(), palette.empty() ? nullptr : entries, depth, width, height, true,
                       false, true);
  // The rows buffer dies on return, so the image must hold a copy of its own.
  EXPECT_EQ(image->ownsPixels, 1);
  return image;
}

Bytes PackedPixels(const Image& image) {
  const uint32_t packed = PackedRow(image.width, image.depth);
  const uint32_t stride = *image.Stride();
  Bytes pixels;
  const uint8_t* row = static_cast<const uint8_t*>(image.pixels);
  // Steps by the image's stride but copies only the packed bytes, which keeps row padding out of
  // comparisons.
  for (int32_t y = 0; y < image.height; ++y, row += stride)
    pixels.insert(pixels.end(), row, row + packed);
  return pixels;
}

Bytes Repeat(const Bytes& pixel, size_t times) {
  Bytes pixels;
  for (size_t i = 0; i < times; ++i)
    pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  return pixels;
}

Palette GreyPalette() {
  Palette palette(256);
  for (int i = 0; i < 256; ++i) {
    uint8_t v = static_cast<uint8_t>(i);
    palette[i] = {v, v, v, 255};
  }
  return palette;
}

Bytes NetpbmFile(char magic, int width, int height) {
  // The bitmaps ('1' and '4') have no maximum value in their header; the other kinds state 255.
  const bool bitmap = magic == '1' || magic == '4';
  const bool text = magic <= '3';
  const int channels = magic == '3' || magic == '6' ? 3 : 1;
  std::string header = std::string("P") + magic + "\n" + std::to_string(width) + " " +
                       std::to_string(height) + "\n" + (bitmap ? "" : "255\n");
  Bytes bytes(header.begin(), header.end());
  for (int y = 0; y < height; ++y) {
    // Eight pixels share a byte and each row ends on a whole byte, so a width of 10 takes 2 bytes.
    if (magic == '4') {
      for (int x = 0; x < (width + 7) / 8; ++x)
        bytes.push_back(static_cast<uint8_t>(x * 7 + y));
      continue;
    }
    for (int x = 0; x < width * channels; ++x) {
      // Here x counts samples, not pixels, so the three channels of a colour pixel differ; the
      // value wraps at 256.
      uint8_t v = static_cast<uint8_t>(x * 3 + y);
      if (magic == '1') {
        bytes.push_back(v & 1 ? '1' : '0');
      } else if (text) {
        // The value is promoted to int, so 65 is written as the digits "65" and not as a letter.
        for (char c : std::to_string(v) + " ")
          bytes.push_back(static_cast<uint8_t>(c));
      } else {
        bytes.push_back(v);
      }
    }
    if (text) bytes.push_back('\n');
  }
  return bytes;
}

Bytes VariedBytes(size_t size) {
  Bytes bytes(size);
  // i * 5 alone repeats after 256 bytes; the second term shifts the pattern by one every 999, so
  // byte 999 is 132, not 131.
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(i * 5 + i / 999);
  return bytes;
}

pix::RAWLoadDesc RawOptions(int32_t width, int32_t height, int32_t channels, int32_t bits,
                            bool planar) {
  pix::RAWLoadDesc options;
  options.width = width;
  options.height = height;
  options.channels = channels;
  options.bitsPerSample = bits;
  options.interleaved = planar ? 0 : 1;
  return options;
}

std::unique_ptr<Image> ColourPicture(int32_t width, int32_t height) {
  Bytes pixels(size_t(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i * 13 / 7 + i / 1200);
  return MakeImage(24, width, height, pixels);
}

Bytes GreyRamp16x4() {
  Bytes ramp;
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 16; ++x)
      ramp.push_back(static_cast<uint8_t>(2 + 16 * x + 2 * y));
  }
  return ramp;
}

std::unique_ptr<Image> IndexedPicture(int32_t width, int32_t height) {
  Bytes indices(size_t(width) * height);
  // As 251 is not a power of two, rows 256 wide differ: pixel 256 has index 5, not 0.
  for (size_t i = 0; i < indices.size(); ++i)
    indices[i] = static_cast<uint8_t>(i % 251);
  return MakeImage(8, width, height, indices, GreyPalette());
}

// Takes at most 256 colours, as they are written by index into a table of that size.
Palette Colours(std::initializer_list<std::array<uint8_t, 4>> entries) {
  Palette palette(256, {0, 0, 0, 0});
  size_t i = 0;
  for (const auto& entry : entries)
    palette[i++] = entry;
  return palette;
}

}  // namespace test
