// The host's PNG encoding of every depth the module's pictures have, read back by a reader of
// the test's own that checks each chunk's CRC, inflates with zlib and undoes every filter.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "host/png_writer.h"
#include "support/test_files.h"
#include "support/test_images.h"

namespace {

// Encodes pictures made in memory to PNG and compares what a decoder written here reads back with
// the pixels and format expected. Each read-back test goes through Write to a scratch file, then
// ReadPng, which gathers the chunks, inflates the joined data, has Unfilter restore the row bytes
// and Sample pick out the values, and fills one Png. The decoder reports faults through EXPECT and
// carries on or returns what it has, so one bad file can give several failures. The remaining
// tests look only at the result and error text, when the hook stops the work, the picture is
// refused or the stream fails.
struct Png {
  int bitDepth = 0;
  int colourType = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  int idatChunks = 0;
  unsigned filters = 0;  // bit n set when some row has filter n
  test::Bytes rgba;      // every pixel as red, green, blue, alpha
};

// The casts come before the shifts because a uint8_t promotes to int, where a first byte of 0x80
// or more shifted by 24 would not fit.
uint32_t BigEndian32(const uint8_t* in) {
  return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
}

// Picks whichever of left, up and upper left lies nearest to a + b - c. Ties go to a, then b, then
// c, and an encoder must break them the same way or the bytes differ: a = 6, b = 18, c = 10 gives
// p = 14 and distances 8, 4 and 4, so the result is 18, not 10.
int PaethPredictor(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The unfiltered rows of raw (filter byte first in each), rows of rowBytes bytes.
test::Bytes Unfilter(const test::Bytes& raw, size_t rowBytes, size_t pixelBytes, uint32_t height,
                     unsigned* filters) {
  test::Bytes rows(rowBytes * height);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* in = &raw[y * (rowBytes + 1)];
    uint8_t* out = &rows[y * rowBytes];
    // This points into the restored rows, not the filtered input, so rows must be undone from the
    // top down. The first row has none above it and predicts from zeros.
    const uint8_t* up = y > 0 ? out - rowBytes : nullptr;
    // The expectation does not end the function, so the remainder by 5 here and below keeps a bad
    // filter byte inside the table of predictors.
    EXPECT_LE(in[0], 4) << "row " << y;
    *filters |= 1u << (in[0] % 5);
    for (size_t i = 0; i < rowBytes; ++i) {
      // Left means the same byte of the previous pixel, not the previous byte; before the first
      // pixel it counts as zero.
      const int a = i >= pixelBytes ? out[i - pixelBytes] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= pixelBytes ? up[i - pixelBytes] : 0;
      // The average is taken in int, so 200 and 100 give 150 without wrapping. Only the final sum
      // wraps to a byte, as the filters are defined modulo 256.
      const int predictors[5] = {0, a, b, (a + b) / 2, PaethPredictor(a, b, c)};
      out[i] = static_cast<uint8_t>(in[i + 1] + predictors[in[0] % 5]);
    }
  }
  return rows;
}

// Sample x of a row of samples of bits each, packed from the highest bits.
int Sample(const uint8_t* row, size_t x, int bits) {
  if (bits == 8) return row[x];
  const size_t bit = x * size_t(bits);
  // Holds for sizes that divide 8, where no sample crosses a byte. Sample 3 of the 4-bit bytes
  // 0x01, 0x23 starts at bit 12: byte 1, shifted by 8 - 4 - 4 = 0 and masked with 15, gives 3.
  return row[bit / 8] >> (8 - bits - bit % 8) & ((1 << bits) - 1);
}

Png ReadPng(const test::Bytes& file) {
  Png png;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(file.size() > 8 && std::memcmp(file.data(), kSignature, 8) == 0);
  test::Bytes header, palette, idat;
  std::string last;
  // Length, type and CRC take four bytes each, so 12 is the size of a chunk without data.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = BigEndian32(&file[at]);
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    EXPECT_LE(at + 12 + length, file.size()) << type;
    // Needed besides the expectation, which does not stop the function: the CRC and the copy below
    // would read past the end of the file.
    if (at + 12 + length > file.size()) return png;
    const uint8_t* data = &file[at + 8];
    // The CRC covers the type and the data but not the length; the outer call continues from the
    // value of the inner one.
    EXPECT_EQ(crc32(crc32(0, &file[at + 4], 4), data, length), BigEndian32(data + length)) << type;
    EXPECT_TRUE(last.empty() == (type == "IHDR")) << "IHDR comes first, once";
    // The IDAT chunks are pieces of a single zlib stream, so their data is joined before it is
    // inflated.
    test::Bytes* into = type == "IHDR" ? &header : type == "PLTE" ? &palette : &idat;
    if (type == "IDAT") ++png.idatChunks;
    if (type != "IEND") into->insert(into->end(), data, data + length);
    last = type;
    at += 12 + length;
  }
  EXPECT_EQ(last, "IEND");
  EXPECT_EQ(header.size(), 13u);
  if (header.size() != 13) return png;
  png.width = BigEndian32(&header[0]);
  png.height = BigEndian32(&header[4]);
  png.bitDepth = header[8];
  png.colourType = header[9];
  EXPECT_EQ(header[10] | header[11] | header[12], 0) << "compression, filters, no interlacing";
  // Samples per pixel by colour type: 0 grey, 2 colour, 3 palette index, 4 grey with alpha, 6
  // colour with alpha. Types 1 and 5 do not exist and get 0; the remainder keeps the index in
  // range.
  const int channels = std::array<int, 7>{1, 0, 3, 1, 2, 0, 4}[size_t(png.colourType % 7)];
  // Rounded up to whole bytes: five 1-bit pixels take (5 + 7) / 8 = 1 byte, five 4-bit ones (20 +
  // 7) / 8 = 3.
  const size_t rowBytes = (size_t(png.width) * size_t(channels * png.bitDepth) + 7) / 8;
  test::Bytes raw(png.height * (rowBytes + 1));
  // Passes in the room available and comes back as the bytes produced. Too much data makes
  // uncompress fail, and too little shows in the size check after it.
  uLongf rawSize = static_cast<uLongf>(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &rawSize, idat.data(), static_cast<uLong>(idat.size())), Z_OK);
  EXPECT_EQ(rawSize, raw.size());
  // Below 8 bits the division gives 0, but the filters then work on neighbouring bytes, so the
  // step is at least 1.
  const size_t pixelBytes = std::max<size_t>(1, size_t(channels * png.bitDepth / 8));
  const test::Bytes rows = Unfilter(raw, rowBytes, pixelBytes, png.height, &png.filters);
  for (size_t y = 0; y < png.height; ++y) {
    const uint8_t* row = &rows[y * rowBytes];
    for (size_t x = 0; x < png.width; ++x) {
      std::array<int, 4> pixel{};
      if (png.colourType == 3) {
        const size_t entry = size_t(Sample(row, x, png.bitDepth));
        // An index past the palette is reported here and then read as black, not from beyond the
        // vector.
        EXPECT_LT(entry * 3, palette.size());
        for (size_t i = 0; i < 3; ++i)
          pixel[i] = entry * 3 < palette.size() ? palette[entry * 3 + i] : 0;
        pixel[3] = 255;
      } else {
        // Samples scaled to 8 bits: a 1-bit grey sample is black or white.
        std::array<int, 4> samples{};
        // The factor is 255 for 1-bit samples and 1 for 8-bit ones, so full scale becomes 255 in
        // both.
        for (int i = 0; i < channels; ++i)
          samples[size_t(i)] = Sample(row, x * size_t(channels) + size_t(i), png.bitDepth) *
                               (255 / ((1 << png.bitDepth) - 1));
        // Grey has one sample, repeated for red, green and blue; with two channels the second is
        // the alpha.
        const bool grey = channels <= 2;
        pixel = {samples[0], samples[grey ? 0 : 1], samples[grey ? 0 : 2],
                 channels == 2   ? samples[1]
                 : channels == 4 ? samples[3]
                                 : 255};
      }
      for (int sample : pixel)
        png.rgba.push_back(static_cast<uint8_t>(sample));
    }
  }
  return png;
}

bool Write(const std::string& path, const Image& image, const host::PngRowHook& hook,
           std::string* error) {
  // The file is closed whether or not the encoding succeeds, and before returning, so that
  // buffered bytes are on file when a test reads it back.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  bool written = host::WritePng(file, image, hook, error);
  EXPECT_EQ(std::fclose(file), 0);
  return written;
}

const host::PngRowHook kEveryRow = [](int32_t) { return true; };

using Rgba = std::array<uint8_t, 4>;

// kSeeThrough has equal red, green and blue, so adding it to a grey picture brings in alpha
// without making it coloured.
const Rgba kBlack = {0, 0, 0, 255}, kWhite = {255, 255, 255, 255}, kBrown = {30, 20, 10, 255},
           kBlue = {0, 100, 200, 255}, kGrey = {77, 77, 77, 255}, kSeeThrough = {90, 90, 90, 40};

// The bytes of pixels of red, green, blue and alpha.
test::Bytes Pixels(std::initializer_list<Rgba> pixels) {
  test::Bytes bytes;
  for (const Rgba& pixel : pixels)
    bytes.insert(bytes.end(), pixel.begin(), pixel.end());
  return bytes;
}

// The image rows of those pixels, blue first, of depth 24 or 32.
test::Bytes Rows(int32_t depth, const test::Bytes& rgba) {
  test::Bytes rows;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rows.insert(rows.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
    if (depth == 32) rows.push_back(rgba[i + 3]);
  }
  return rows;
}

// Five pixels by two rows of each depth, so that rows end inside a byte and are padded.
struct Case {
  const char* name;
  int32_t depth;
  test::Bytes rows;
  // This and the next two fields are what the PNG must hold, which can differ from the picture's
  // own depth: 32-bit black and white becomes 1-bit grey.
  int bitDepth;
  int colourType;
  test::Bytes rgba;
};

// The palette is blue first: kBlack, kWhite, kBrown, kBlue.
const test::Palette kColours =
    test::Colours({{0, 0, 0, 255}, {255, 255, 255, 255}, {10, 20, 30, 255}, {200, 100, 0, 255}});

// Also the pixels of the 1-bit case: the top five bits of 0b10100000 are 1, 0, 1, 0, 0, white
// being palette entry 1, and the low three bits are padding.
const test::Bytes kBlackAndWhite =
    Pixels({kWhite, kBlack, kWhite, kBlack, kBlack, kBlack, kWhite, kBlack, kWhite, kWhite});
const test::Bytes kGreys =
    Pixels({kWhite, kGrey, kBlack, kGrey, kGrey, kBlack, kWhite, kBlack, kWhite, kWhite});
const test::Bytes kColour =
    Pixels({kBlue, kBrown, kWhite, kBlack, kBlue, kBlack, kBlack, kGrey, kBrown, kBrown});
const test::Bytes kGreysSeeThrough =
    Pixels({kWhite, kGrey, kBlack, kSeeThrough, kGrey, kBlack, kWhite, kBlack, kWhite, kWhite});
const test::Bytes kColourSeeThrough =
    Pixels({kBlue, kBrown, kWhite, kBlack, kSeeThrough, kBlack, kBlack, kGrey, kBrown, kBrown});

const Case kCases[] = {
    {"1-bit", 1, {0b10100000, 0b01011000}, 1, 3, kBlackAndWhite},
    {"4-bit",
     4,
     {0x01, 0x23, 0x30, 0x32, 0x10, 0x00},
     4,
     3,
     Pixels({kBlack, kWhite, kBrown, kBlue, kBlue, kBlue, kBrown, kWhite, kBlack, kBlack})},
    {"8-bit",
     8,
     {3, 2, 1, 0, 3, 0, 0, 0, 2, 2},
     8,
     3,
     Pixels({kBlue, kBrown, kWhite, kBlack, kBlue, kBlack, kBlack, kBlack, kBrown, kBrown})},
    // A loaded PBM or PGM is 32-bit; its PNG is grey, 1-bit for black and white.
    {"32-bit black and white", 32, Rows(32, kBlackAndWhite), 1, 0, kBlackAndWhite},
    {"24-bit black and white", 24, Rows(24, kBlackAndWhite), 1, 0, kBlackAndWhite},
    {"32-bit grey", 32, Rows(32, kGreys), 8, 0, kGreys},
    {"24-bit grey", 24, Rows(24, kGreys), 8, 0, kGreys},
    {"32-bit grey with alpha", 32, Rows(32, kGreysSeeThrough), 8, 4, kGreysSeeThrough},
    {"24-bit colour", 24, Rows(24, kColour), 8, 2, kColour},
    {"32-bit opaque colour", 32, Rows(32, kColour), 8, 2, kColour},
    {"32-bit colour with alpha", 32, Rows(32, kColourSeeThrough), 8, 6, kColourSeeThrough},
};

TEST(PngWriter, EveryDepthOfPicture) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Image> image =
        test::MakeImage(c.depth, 5, 2, c.rows, c.depth <= 8 ? kColours : test::Palette{});
    const std::string path = test::ScratchPath("picture.png");
    std::string error;
    int rows = 0;
    // The hook's answer is itself the check: a row out of order returns false, which stops the
    // encoding and fails the assertion.
    ASSERT_TRUE(Write(
        path, *image, [&](int32_t row) { return row == rows++; }, &error))
        << error;
    EXPECT_EQ(rows, 2) << "the hook sees every row, in order";
    Png png = ReadPng(test::ReadFile(path));
    EXPECT_EQ(png.bitDepth, c.bitDepth);
    EXPECT_EQ(png.colourType, c.colourType);
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.rgba, c.rgba);
  }
}

// Noise that deflate cannot shrink, so that the data takes several chunks, and rows that each
// filter suits: black (none), steps across, ramps, and slight noise on a slope, where the
// Paeth predictor often ties.
TEST(PngWriter, LargePicturesReadBackExactly) {
  const int32_t width = 211, height = 200;
  test::Bytes rgba;
  // A fixed seed gives the same picture, and so the same filter choices, on every run.
  uint32_t seed = 1;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Taken from the higher bits because the low bits of such a generator repeat after short
      // periods.
      const auto noise = static_cast<uint8_t>(seed >> 16);
      const auto ramp = static_cast<uint8_t>(x + 3 * y);
      const auto slope = static_cast<uint8_t>(2 * x + y + noise % 3);
      const Rgba pixel = y < 80   ? Rgba{noise, static_cast<uint8_t>(noise ^ 0x5a), ramp, 255}
                         : y < 84 ? Rgba{0, 0, 0, 255}
                         : y < 160
                             ? (y % 4 == 0 ? Rgba{ramp, ramp, 7, 255}
                                           : Rgba{static_cast<uint8_t>(x / 8 * 9), ramp,
                                                  static_cast<uint8_t>(y), 255})
                             : Rgba{slope, static_cast<uint8_t>(slope + noise % 2), slope, 255};
      rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    }
  }
  // Alpha is dropped here, yet the comparison with rgba still holds because every pixel above has
  // alpha 255.
  std::unique_ptr<Image> image = test::MakeImage(24, width, height, Rows(24, rgba));
  const std::string path = test::ScratchPath("large.png");
  std::string error;
  ASSERT_TRUE(Write(path, *image, kEveryRow, &error)) << error;
  Png png = ReadPng(test::ReadFile(path));
  EXPECT_GT(png.idatChunks, 1);
  EXPECT_EQ(png.filters, 0x1fu) << "every filter is chosen for some row";
  EXPECT_EQ(png.colourType, 2);
  EXPECT_EQ(png.rgba, rgba);
}

TEST(PngWriter, HookStopsTheEncoding) {
  std::unique_ptr<Image> image = test::MakeImage(32, 4, 3, test::Repeat({1, 2, 3, 255}, 12));
  std::string error;
  // Row 0 is accepted and row 1 refused, so the stop comes partway through the three rows.
  EXPECT_FALSE(Write(
      test::ScratchPath("stopped.png"), *image, [](int32_t row) { return row < 1; }, &error));
  EXPECT_EQ(error, "interrupted");
}

TEST(PngWriter, RefusesWhatHasNoPng) {
  std::unique_ptr<Image> empty = test::MakeImage(32, 0, 3, {});
  // No loader makes 16-bit pictures; one made by hand.
  std::unique_ptr<Image> deep = test::MakeImage(32, 1, 1, {1, 2, 3, 4});
  // The pixel was allocated at 32 bits, so its storage is larger than the depth now claims.
  deep->depth = 16;
  for (const Image* image : {empty.get(), deep.get()}) {
    std::string error;
    EXPECT_FALSE(Write(test::ScratchPath("refused.png"), *image, kEveryRow, &error));
    EXPECT_FALSE(error.empty());
  }
}

#if defined(__linux__)
// A device that is always full: the system's reason comes back.
TEST(PngWriter, WriteFailureGivesTheReason) {
  std::unique_ptr<Image> image = test::MakeImage(32, 64, 64, test::Repeat({9, 8, 7, 255}, 4096));
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Without a buffer the device's refusal reaches WritePng itself; otherwise a small output could
  // fail only at fclose, after the result was given.
  std::setvbuf(full, nullptr, _IONBF, 0);
  std::string error;
  EXPECT_FALSE(host::WritePng(full, *image, kEveryRow, &error));
  EXPECT_EQ(error, "No space left on device");
  std::fclose(full);
}

// A stream that takes nothing and sets no errno: an error left from before is not its reason.
TEST(PngWriter, ShortWriteWithoutReasonIsNoOlderError) {
  cookie_io_functions_t refusing{};
  // A cookie's write function signals an error by returning 0, not a negative number.
  refusing.write = [](void*, const char*, size_t) -> ssize_t { return 0; };
  std::FILE* stream = fopencookie(nullptr, "w", refusing);
  ASSERT_NE(stream, nullptr);
  std::setvbuf(stream, nullptr, _IONBF, 0);
  std::unique_ptr<Image> image = test::MakeImage(32, 4, 4, test::Repeat({9, 8, 7, 255}, 16));
  // Set last before the call, so that nothing in the setup can overwrite the stale value.
  errno = EACCES;
  std::string error;
  EXPECT_FALSE(host::WritePng(stream, *image, kEveryRow, &error));
  EXPECT_EQ(error, std::strerror(EIO));
  std::fclose(stream);
}
#endif

}  // namespace
