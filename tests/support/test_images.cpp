#include "support/test_images.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test {

namespace {

uint32_t PackedRow(int32_t width, int32_t depth) {
  return (static_cast<uint32_t>(width) * static_cast<uint32_t>(depth) + 7) / 8;
}

uint32_t PaddedRow(int32_t width, int32_t depth) {
  return (static_cast<uint32_t>(width) * static_cast<uint32_t>(depth) + 31) / 32 * 4;
}

}  // namespace

std::unique_ptr<Image> MakeImage(int32_t depth, int32_t width, int32_t height,
                                 const Bytes& packedRows, const Palette& palette) {
  const uint32_t packed = PackedRow(width, depth);
  const uint32_t padded = PaddedRow(width, depth);
  EXPECT_EQ(packedRows.size(), size_t{packed} * static_cast<uint32_t>(height));
  Bytes rows(size_t{padded} * static_cast<uint32_t>(height), 0);
  for (int32_t y = 0; y < height && packed != 0; ++y) {
    std::memcpy(rows.data() + size_t{padded} * y, packedRows.data() + size_t{packed} * y, packed);
  }
  auto image = std::make_unique<Image>(nullptr, 0, 0, true);
  uint8_t entries[256][4] = {};
  for (size_t i = 0; i < palette.size() && i < 256; ++i)
    std::memcpy(entries[i], palette[i].data(), 4);
  image->InstallPixels(rows.data(), palette.empty() ? nullptr : entries, depth, width, height, true,
                       false, true);
  EXPECT_EQ(image->ownsPixels, 1);
  return image;
}

Bytes PackedPixels(const Image& image) {
  const uint32_t packed = PackedRow(image.width, image.depth);
  const uint32_t stride = *image.Stride();
  Bytes pixels;
  const uint8_t* row = static_cast<const uint8_t*>(image.pixels);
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

Palette Colours(std::initializer_list<std::array<uint8_t, 4>> entries) {
  Palette palette(256, {0, 0, 0, 0});
  size_t i = 0;
  for (const auto& entry : entries)
    palette[i++] = entry;
  return palette;
}

}  // namespace test
