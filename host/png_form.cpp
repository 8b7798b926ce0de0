#include "host/png_form.h"

#include <cstring>

namespace host {

namespace {

constexpr uint8_t kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6;

// What the pixels of a 24- or 32-bit image need.
struct Census {
  bool grey = true;     // red, green and blue agree in every pixel
  bool bilevel = true;  // and each is 0 or 255
  bool opaque = true;   // alpha 255 everywhere
};

Census TakeCensus(const Image& image, uint32_t stride) {
  Census census;
  const int step = image.depth / 8;
  const auto* row = static_cast<const uint8_t*>(image.pixels);
  for (int32_t y = 0; y < image.height; ++y, row += stride) {
    const uint8_t* pixel = row;
    for (int32_t x = 0; x < image.width; ++x, pixel += step) {
      // Pixels are blue, green, red (alpha).
      const bool grey = pixel[0] == pixel[1] && pixel[1] == pixel[2];
      census.grey = census.grey && grey;
      census.bilevel = census.bilevel && grey && (pixel[0] == 0 || pixel[0] == 255);
      census.opaque = census.opaque && (step == 3 || pixel[3] == 255);
    }
  }
  return census;
}

}  // namespace

std::optional<PngForm> ChoosePngForm(const Image& image, uint32_t stride) {
  switch (image.depth) {
    case 1:
    case 4:
    case 8:
      return PngForm{kPalette, static_cast<uint8_t>(image.depth), 1};
    case 24:
    case 32:
      break;
    default:
      return std::nullopt;
  }
  const Census census = TakeCensus(image, stride);
  if (!census.opaque) return census.grey ? PngForm{kGreyAlpha, 8, 2} : PngForm{kRgba, 8, 4};
  if (census.bilevel) return PngForm{kGrey, 1, 1};
  return census.grey ? PngForm{kGrey, 8, 1} : PngForm{kRgb, 8, 3};
}

size_t PngRowBytes(const PngForm& form, int32_t width) {
  return (size_t(width) * form.channels * form.bitDepth + 7) / 8;
}

void PackPngRow(const PngForm& form, const Image& image, const uint8_t* in, uint8_t* out) {
  if (form.colourType == kPalette) {
    // Indexed rows are packed as PNG packs them, the first pixel in the highest bits.
    std::memcpy(out, in, PngRowBytes(form, image.width));
    return;
  }
  const int step = image.depth / 8;
  if (form.bitDepth == 1) {
    std::memset(out, 0, PngRowBytes(form, image.width));
    for (int32_t x = 0; x < image.width; ++x, in += step) {
      if (in[0] != 0) out[x / 8] = static_cast<uint8_t>(out[x / 8] | 0x80 >> (x % 8));
    }
    return;
  }
  for (int32_t x = 0; x < image.width; ++x, in += step) {
    // PNG samples are red first; grey pictures have one sample for the three.
    if (form.colourType == kGrey || form.colourType == kGreyAlpha) {
      *out++ = in[0];
    } else {
      *out++ = in[2];
      *out++ = in[1];
      *out++ = in[0];
    }
    if (form.colourType == kGreyAlpha || form.colourType == kRgba) *out++ = in[3];
  }
}

}  // namespace host
