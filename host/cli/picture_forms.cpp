#include "host/cli/picture_forms.h"

#include <cstdint>

#include "core/byte_counts.h"
#include "host/cli/stop.h"
#include "image/colours.h"
#include "image/pixel_rows.h"

namespace cli {

namespace {

// Rewrites every row of image as depth-bit rows, form(source row, destination row, width) for
// each row, each row in place of the start of its own, and installs them with palette (or null).
template <typename Form>
bool Reform(Image& image, int32_t depth, const uint8_t (*palette)[4], Form form) {
  std::optional<uint32_t> stride = image.Stride();
  // No longer than the rows the form comes from, the target rows fit whenever they do.
  std::optional<uint32_t> targetStride =
      core::PaddedRowBytes(image.width, static_cast<uint32_t>(depth));
  if (!stride || !targetStride || image.pixels == nullptr) return true;
  const uint32_t width = static_cast<uint32_t>(image.width);
  auto* pixels = static_cast<uint8_t*>(image.pixels);
  // Rows of no pixels need no rewriting, however many they are.
  for (int32_t y = 0; image.width != 0 && y < image.height; ++y) {
    if (Interrupted()) return false;
    form(pixels + size_t(y) * *stride, pixels + size_t(y) * *targetStride, width);
  }
  // The buffer stays whoever's it was: installing must not free it.
  const uint8_t owns = image.ownsPixels;
  image.ownsPixels = 0;
  image.InstallPixels(image.pixels, palette, depth, image.width, image.height, true, false, false);
  image.ownsPixels = owns;
  return true;
}

}  // namespace

bool DropAlpha(Image& image) {
  if (image.depth != 32) return true;
  return Reform(image, 24, nullptr, [](const uint8_t* from, uint8_t* to, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x, from += 4, to += 3) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  });
}

bool MakeGreyIndexed(Image& image) {
  if (image.depth != 24 && image.depth != 32) return true;
  uint8_t greys[256][4];
  for (int i = 0; i < 256; ++i) {
    greys[i][0] = greys[i][1] = greys[i][2] = static_cast<uint8_t>(i);
    greys[i][3] = 255;
  }
  // Pixels are blue, green, red: red first when swapped.
  if (image.depth == 32) {
    return Reform(image, 8, greys, [](const uint8_t* from, uint8_t* to, uint32_t width) {
      PixelsToGrey(from, to, width, true);
    });
  }
  return Reform(image, 8, greys, [](const uint8_t* from, uint8_t* to, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x, from += 3)
      to[x] = Grey(from[2], from[1], from[0]);
  });
}

}  // namespace cli
