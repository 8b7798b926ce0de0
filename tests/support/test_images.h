// Images for tests, built the way a host builds them before a save.
#ifndef VORM_TESTS_SUPPORT_TEST_IMAGES_H
#define VORM_TESTS_SUPPORT_TEST_IMAGES_H

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "boundary/format_records.h"
#include "boundary/image.h"
#include "support/test_files.h"

namespace test {

// 256 palette entries of bytes blue, green, red, alpha.
using Palette = std::vector<std::array<uint8_t, 4>>;

// An image of depth bits per pixel whose rows are copied from packed (unpadded) rows into
// padded rows of its own pages; ownsPixels is set, as by the copying form.
std::unique_ptr<Image> MakeImage(int32_t depth, int32_t width, int32_t height,
                                 const Bytes& packedRows, const Palette& palette = {});

// Every pixel of a 24- or 32-bit image, or every index of an 8-bit one, as packed rows.
Bytes PackedPixels(const Image& image);

// The bytes of one pixel, times times.
Bytes Repeat(const Bytes& pixel, size_t times);

// A palette whose first entries are the given colours, blue first; the rest stay zero.
Palette Colours(std::initializer_list<std::array<uint8_t, 4>> entries);

// A palette of grey levels 0 to 255.
Palette GreyPalette();

// A Netpbm file of the magic ('1' to '6', maximum 255) whose samples vary with the position.
Bytes NetpbmFile(char magic, int width, int height);

// Bytes that vary with their position: the samples of a RAW file.
Bytes VariedBytes(size_t size);

// RAW load options of this size and sample layout; the other fields keep their defaults.
pix::RAWLoadDesc RawOptions(int32_t width, int32_t height, int32_t channels, int32_t bits,
                            bool planar);

// A grey ramp of 16 x 4 levels, 2 + 16 x + 2 y: large enough for each share of the error of
// both dithering routines (7, 3, 5 and 1 sixteenths) to decide some pixel of it.
Bytes GreyRamp16x4();

// Pictures whose pixels vary: 24-bit colours, and 8-bit indices into the grey palette.
std::unique_ptr<Image> ColourPicture(int32_t width, int32_t height);
std::unique_ptr<Image> IndexedPicture(int32_t width, int32_t height);

}  // namespace test

#endif
