// The PNG form of an image: the colour type and bit depth that hold its pixels exactly in the
// fewest bytes, and its rows as PNG lays them out.
#ifndef VORM_HOST_PNG_FORM_H
#define VORM_HOST_PNG_FORM_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "boundary/image.h"

namespace host {

struct PngForm {
  uint8_t colourType;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  uint8_t bitDepth;    // bits of one sample (of one index for palettes)
  uint8_t channels;    // samples of one pixel
};

// The form of an image of depth 1, 4, 8 (palette), 24 or 32; empty for other depths. Looks at
// every pixel of a 24- or 32-bit image: grey when red, green and blue agree everywhere, 1-bit
// grey when each is also 0 or 255, alpha when any pixel is not opaque.
std::optional<PngForm> ChoosePngForm(const Image& image, uint32_t stride);

// Bytes of one PNG row of width pixels in form, without its filter byte.
size_t PngRowBytes(const PngForm& form, int32_t width);

// One image row (in, of the image's depth) in form, into out of PngRowBytes bytes.
void PackPngRow(const PngForm& form, const Image& image, const uint8_t* in, uint8_t* out);

}  // namespace host

#endif
