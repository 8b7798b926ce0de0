// What a Netpbm save writes, through the module: exact bytes for every format and variant from
// every source depth, and the reduction to black and white of deeper images.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "host/format_choice.h"
#include "support/controlled_host.h"
#include "support/module_fixture.h"
#include "support/peer_fixtures.h"
#include "support/save_helpers.h"
#include "support/test_images.h"

namespace {

using test::Bytes;
using test::Header;
using test::MakeImage;
using test::Output;
using test::SaveOptions;
using test::Text;

class SaveOutput : public testing::TestWithParam<Output> {};

INSTANTIATE_TEST_SUITE_P(Saving, SaveOutput, testing::Values(Output::kFile, Output::kMemory),
                         test::OutputName);

// One save and the exact file it must give. Pixels are rows without padding, and the palette, blue
// first, matters only for depths up to 8 bits.
struct GoldenCase {
  const char* name;
  FormatCode format;
  bool binary;
  bool grey;
  int32_t depth;
  int32_t width;
  int32_t height;
  Bytes pixels;  // packed rows
  test::Palette palette;
  std::string expected;
  // Stays last with a default so that the rows of the table can leave it out; the dithered ramp is
  // the one that sets it.
  bool dither = false;
};

// The P1 rows of the grey ramp of 16 x 4 indices reduced with error diffusion.
const char kDitheredRampRows[] =
    "1 1 1 1 1 1 0 1 0 1 0 0 0 0 0 0 \n"
    "1 1 1 1 0 1 1 0 1 0 1 0 1 0 0 0 \n"
    "1 1 1 0 1 0 1 0 1 0 0 0 0 0 0 0 \n"
    "1 1 1 1 1 1 0 1 0 1 0 1 0 0 0 0 \n";

TEST_P(SaveOutput, GoldenBytes) {
  // Index 0 is white and index 1 black, the sense of PBM digits, so 1-bit rows pass through as
  // they are: 0xA0 starts with bits 1 0 1 and is written "1 0 1". Ten pixels take two bytes a row.
  const test::Palette blackWhite = test::Colours({{255, 255, 255, 0}, {0, 0, 0, 0}});
  // Blue first: entry 0 is red (10, 20, 200), entry 1 is (30, 40, 50) in red, green, blue.
  const test::Palette two = test::Colours({{200, 20, 10, 0}, {50, 40, 30, 0}});
  // clang-format off
  const GoldenCase cases[] = {
      // name, format, binary, grey, depth, width, height, packed rows, palette, file
      {"P1 from 1 bit: index 1 black", FormatCode::PBM, false, false, 1, 3, 1,
       {0xA0}, blackWhite, Header('1', 3, 1) + "1 0 1 \n"},
      {"P4 from 1 bit, ten pixels", FormatCode::PBM, true, false, 1, 10, 2,
       {0xA5, 0x40, 0x0F, 0xC0}, blackWhite, Header('4', 10, 2) + "\xA5\x40\x0F\xC0"},
      {"P2 from 8 bits: red", FormatCode::PGM, false, false, 8, 2, 1,
       {0, 1}, two, Header('2', 2, 1) + "10 30 \n"},
      {"P5 from 8 bits: grey", FormatCode::PGM, true, true, 8, 2, 1,
       {1, 0}, two, Header('5', 2, 1) + "\x26\x25"},
      {"P3 from 4 bits, odd width", FormatCode::PPM, false, false, 4, 3, 1,
       {0x01, 0x10}, two, Header('3', 3, 1) + "10 20 200 30 40 50 30 40 50 \n"},
      {"P6 from 1 bit", FormatCode::PPM, true, false, 1, 2, 1,
       {0x40}, two, Header('6', 2, 1) + "\x0A\x14\xC8\x1E\x28\x32"},
      {"P6 from 24 bits, padded rows", FormatCode::PPM, true, false, 24, 1, 2,
       {1, 2, 3, 4, 5, 6}, {}, Header('6', 1, 2) + "\x03\x02\x01\x06\x05\x04"},
      {"P3 from 32 bits", FormatCode::PPM, false, false, 32, 2, 1,
       {1, 2, 3, 4, 255, 128, 0, 9}, {}, Header('3', 2, 1) + "3 2 1 0 128 255 \n"},
      {"P3 from 32 bits in grey", FormatCode::PPM, false, true, 32, 1, 1,
       {255, 0, 0, 0}, {}, Header('3', 1, 1) + "28 28 28 \n"},
      {"P5 from 24 bits: red", FormatCode::PGM, true, false, 24, 2, 1,
       {1, 2, 3, 4, 5, 6}, {}, Header('5', 2, 1) + "\x03\x06"},
      {"P2 from 32 bits: grey", FormatCode::PGM, false, true, 32, 1, 1,
       {0, 255, 0, 0}, {}, Header('2', 1, 1) + "149 \n"},
      {"P2 from 32 bits: red", FormatCode::PGM, false, false, 32, 2, 1,
       {1, 2, 3, 4, 5, 6, 7, 8}, {}, Header('2', 2, 1) + "3 7 \n"},
      {"P5 from 32 bits: grey", FormatCode::PGM, true, true, 32, 2, 1,
       {0, 255, 0, 9, 255, 255, 255, 0}, {}, Header('5', 2, 1) + "\x95\xFF"},
      {"P5 from 32 bits: red", FormatCode::PGM, true, false, 32, 2, 1,
       {1, 2, 3, 4, 5, 6, 7, 8}, {}, Header('5', 2, 1) + "\x03\x07"},
      {"P1 from 8 bits: reduced", FormatCode::PBM, false, false, 8, 4, 1,
       {0, 1, 1, 0}, blackWhite, Header('1', 4, 1) + "0 1 1 0 \n"},
      {"P4 from 32 bits: reduced", FormatCode::PBM, true, false, 32, 3, 1,
       {0, 0, 0, 255, 250, 250, 250, 255, 0, 0, 0, 255}, {}, Header('4', 3, 1) + "\xA0"},
      {"P1 from 8 bits: dithered", FormatCode::PBM, false, false, 8, 16, 4,
       test::GreyRamp16x4(), test::GreyPalette(), Header('1', 16, 4) + kDitheredRampRows, true},
      {"P6 of no rows", FormatCode::PPM, true, false, 24, 5, 0,
       {}, {}, Header('6', 5, 0)},
      {"P1 of empty rows", FormatCode::PBM, false, false, 1, 0, 2,
       {}, blackWhite, Header('1', 0, 2)},
      {"P4 of empty rows", FormatCode::PBM, true, false, 1, 0, 2,
       {}, blackWhite, Header('4', 0, 2)},
  };
  // clang-format on
  for (const GoldenCase& c : cases) {
    // Each case needs its own host and image, because a save can change the image it is given: it
    // may reduce the pixels, grey the palette or exchange its channels.
    test::ControlledHost host;
    host.AddImage(MakeImage(c.depth, c.width, c.height, c.pixels, c.palette));
    test::Saved saved =
        test::Save(host, SaveOptions(c.format, c.binary, c.grey, c.dither), GetParam());
    EXPECT_EQ(saved.result, ResultCode::RCOK) << c.name;
    EXPECT_EQ(Text(saved.bytes), c.expected) << c.name;
  }
}

// A picture without pixels is its header alone, written at once however many rows or columns
// its other side counts (2^31 - 1 empty rows once took seconds, and 2 GB of line ends in
// ASCII), and reports nothing. Reducing one to black and white finds nothing to work on, and
// a negative side has no rows to convert.
TEST_P(SaveOutput, PicturesWithoutPixelsAreTheirHeaderAlone) {
  struct Shape {
    int32_t depth, width, height;
  };
  struct Variant {
    FormatCode format;
    bool binary;
    char magic;
  };
  const Variant variants[] = {
      {FormatCode::PBM, false, '1'}, {FormatCode::PGM, false, '2'}, {FormatCode::PPM, false, '3'},
      {FormatCode::PBM, true, '4'},  {FormatCode::PGM, true, '5'},  {FormatCode::PPM, true, '6'},
  };
  for (Shape shape :
       {Shape{1, 0, INT32_MAX}, Shape{1, INT32_MAX, 0}, Shape{8, 0, 3}, Shape{32, 0, INT32_MAX},
        Shape{32, 7, 0}, Shape{1, 0, -3}, Shape{24, -3, 0}}) {
    for (const Variant& v : variants) {
      SCOPED_TRACE(std::string(1, v.magic) + " from " + std::to_string(shape.depth) + " bits, " +
                   std::to_string(shape.width) + " x " + std::to_string(shape.height));
      test::ControlledHost host;
      host.EnableProgress();
      host.AddImage(MakeImage(shape.depth, shape.width, shape.height, {}, test::GreyPalette()));
      test::Saved saved = test::Save(host, SaveOptions(v.format, v.binary), GetParam());
      // Only a PBM from more than 1 bit goes through the reduction, which fails when there are no
      // pixels. So 0 x 3 at 8 bits gives IERR as P1 or P4 but RCOK as the other four, while a
      // 1-bit image of no width saves as a PBM too.
      const bool reduced = v.format == FormatCode::PBM && shape.depth > 1;
      EXPECT_EQ(saved.result, reduced || shape.width < 0 || shape.height < 0 ? ResultCode::IERR
                                                                             : ResultCode::RCOK);
      // The header is complete even when the result is IERR, so it is written before the failure.
      // A negative side appears as its unsigned value: -3 is written as 4294967293.
      EXPECT_EQ(Text(saved.bytes), Header(v.magic, static_cast<uint32_t>(shape.width),
                                          static_cast<uint32_t>(shape.height)));
      EXPECT_TRUE(host.reports().empty());
    }
  }
}

TEST_P(SaveOutput, SixtyFourBitImagesKeepTheHighBytes) {
  test::ControlledHost host;
  // Two 32-bit pixels supply the same eight bytes as one 64-bit pixel, so the image is built as 32
  // bits and relabelled below. The channels are (1, 2), (3, 4), (5, 6) and (7, 8), low byte first;
  // their high bytes 2, 4, 6, 8 are blue, green, red and alpha, hence "6 4 2".
  Image* image = host.AddImage(MakeImage(32, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
  image->depth = 64;  // one pixel of four little-endian 16-bit channels
  image->width = 1;
  test::Saved saved = test::Save(host, SaveOptions(FormatCode::PPM, false), GetParam());
  EXPECT_EQ(saved.result, ResultCode::RCOK);
  EXPECT_EQ(Text(saved.bytes), Header('3', 1, 1) + "6 4 2 \n");
}

TEST_P(SaveOutput, BinaryPpmOfSixHundredFortyByFourEighty) {
  const int32_t width = 640, height = 480;
  Bytes pixels, expected;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t b = static_cast<uint8_t>(x), g = static_cast<uint8_t>(y),
              r = static_cast<uint8_t>(x ^ y);
      // The fourth byte is a constant that must not reach the file; the expected bytes leave it
      // out and turn blue, green, red into red, green, blue.
      pixels.insert(pixels.end(), {b, g, r, 0xAA});
      expected.insert(expected.end(), {r, g, b});
    }
  }
  test::ControlledHost host;
  host.EnableProgress();
  host.AddImage(MakeImage(32, width, height, pixels));
  test::Saved saved = test::Save(host, SaveOptions(FormatCode::PPM, true), GetParam());
  EXPECT_EQ(saved.result, ResultCode::RCOK);
  std::string header = Header('6', 640, 480);
  EXPECT_EQ(header, "P6\n640 480\n255\n");
  // Asserted because the slices below would run past the end of a shorter output.
  ASSERT_EQ(saved.bytes.size(), header.size() + expected.size());
  EXPECT_EQ(Text(Bytes(saved.bytes.begin(), saved.bytes.begin() + header.size())), header);
  EXPECT_TRUE(Bytes(saved.bytes.begin() + header.size(), saved.bytes.end()) == expected);
  std::vector<int32_t> current;
  for (const host::ProgressReport& report : host.reports()) {
    current.push_back(report.current);
    EXPECT_EQ(report.total, 480u);
    EXPECT_EQ(report.message, "saving...");
    EXPECT_EQ(report.context, &host);
  }
  // The same pacing as a load of this size: an opening -1, a report each 120 rows counted from 1,
  // and a closing -2.
  EXPECT_EQ(current, (std::vector<int32_t>{-1, 1, 121, 241, 361, -2}));
}

TEST_P(SaveOutput, CancelledBinarySavesHoldEveryRowBeforeTheCancel) {
  // Rows stored as they stand may leave in blocks of many rows: wherever the cancel falls, the
  // output is the header and the rows before it, as the whole save wrote them.
  const int32_t width = 640, height = 480;
  Bytes pixels(size_t{4} * width * height);
  // The second term keeps rows distinct. A row is 2560 bytes, a multiple of 256, so i * 29 alone
  // would repeat in each row and a lost or doubled row would not show. With i / 2557 added, row 1
  // starts with 1 and row 241 with 241.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i * 29 + i / 2557);
  struct Format {
    FormatCode format;
    size_t rowBytes;
  };
  for (const Format f : {Format{FormatCode::PGM, 640}, Format{FormatCode::PPM, 1920},
                         Format{FormatCode::RAW, 2560}}) {
    const pix::PPMSave options = SaveOptions(f.format, true);
    // The uncancelled save runs first and supplies both the reference bytes and the list of
    // reports at which to cancel.
    test::ControlledHost whole;
    whole.EnableProgress();
    whole.AddImage(MakeImage(32, width, height, pixels));
    const test::Saved all = test::Save(whole, options, GetParam());
    ASSERT_EQ(all.result, ResultCode::RCOK);
    // Keeps the unsigned subtraction below from wrapping. The header length is derived from the
    // output because the three formats do not share one header.
    ASSERT_GE(all.bytes.size(), f.rowBytes * height);
    const size_t header = all.bytes.size() - f.rowBytes * height;
    // Reports are numbered from 1, as CancelAtReport counts them, hence the k - 1 in the lookup.
    // The opening and closing reports are negative and stand for no row, so they are skipped.
    for (size_t k = 1; k <= whole.reports().size(); ++k) {
      const int32_t current = whole.reports()[k - 1].current;
      if (current < 0) continue;
      test::ControlledHost host;
      host.EnableProgress();
      host.CancelAtReport(static_cast<int>(k));
      host.AddImage(MakeImage(32, width, height, pixels));
      const test::Saved cut = test::Save(host, options, GetParam());
      EXPECT_EQ(cut.result, ResultCode::USRA);
      // A report names its row counted from 1 and comes before that row is written, so current - 1
      // rows are kept. At 121 a PPM holds its header and 120 x 1920 = 230400 bytes; at 1 it holds
      // the header alone.
      const size_t kept = header + f.rowBytes * static_cast<size_t>(current - 1);
      EXPECT_TRUE(cut.bytes == Bytes(all.bytes.begin(), all.bytes.begin() + kept))
          << "format " << static_cast<int>(f.format) << ", cancelled at row " << current - 1;
    }
  }
}

// Saving a deeper image as PBM leaves the caller's image changed: its pixels become 8-bit indices
// and its palette block takes over the save options and the host's progress callback.
TEST_P(SaveOutput, PbmReducesTheImageInPlace) {
  test::ControlledHost host;
  host.EnableProgress(false);
  Image* image =
      host.AddImage(MakeImage(24, 2, 2, {10, 10, 10, 240, 240, 240, 250, 250, 250, 0, 0, 5}));
  pix::PPMSave options = SaveOptions(FormatCode::PBM, false, false, false);
  // Set so that the check on the palette block below can tell that this option was carried over.
  options.treeDepth = 5;
  test::Saved saved = test::Save(host, options, GetParam());
  EXPECT_EQ(saved.result, ResultCode::RCOK);
  EXPECT_EQ(Text(saved.bytes), Header('1', 2, 2) + "1 0 \n0 1 \n");
  EXPECT_EQ(image->depth, 8);
  EXPECT_EQ(image->ownsPixels, 1);
  EXPECT_EQ(image->paletteBlock.grey, 1);
  EXPECT_EQ(image->paletteBlock.dither, 0);
  EXPECT_EQ(image->paletteBlock.treeDepth, 5);
  EXPECT_EQ(image->paletteBlock.progress, host.context.Progress);
  EXPECT_EQ(image->paletteBlock.progressContext, host.context.progressContext);
  // Index 1 is the dark cluster, so the stored indices match the digits written: 10 and (0, 0, 5)
  // give 1, while 240 and 250 give 0.
  EXPECT_EQ(test::PackedPixels(*image), (Bytes{1, 0, 0, 1}));
}

// A PPM save swaps blue and red in the image's own palette and does not swap them back. The first
// save therefore writes 3, 2, 1, the second 1, 2, 3, and after two saves the palette is as it
// began.
TEST_P(SaveOutput, IndexedPaletteStaysExchanged) {
  test::ControlledHost host;
  Image* image = host.AddImage(MakeImage(8, 1, 1, {0}, test::Colours({{1, 2, 3, 0}})));
  pix::PPMSave options = SaveOptions(FormatCode::PPM, true);
  EXPECT_EQ(Text(test::Save(host, options, GetParam()).bytes), Header('6', 1, 1) + "\x03\x02\x01");
  EXPECT_EQ(Text(test::Save(host, options, GetParam()).bytes), Header('6', 1, 1) + "\x01\x02\x03");
  EXPECT_EQ(image->paletteBlock.palette[0][0], 1) << "exchanged twice";
  EXPECT_EQ(image->paletteBlock.grey, 0) << "a PPM save leaves the image's grey flag";
}

TEST_P(SaveOutput, GreySaveOfAnIndexedImageGreysItsPalette) {
  test::ControlledHost host;
  Image* image = host.AddImage(MakeImage(8, 1, 1, {0}, test::Colours({{0, 0, 255, 0}})));
  test::Saved saved = test::Save(host, SaveOptions(FormatCode::PGM, true, true), GetParam());
  EXPECT_EQ(Text(saved.bytes), Header('5', 1, 1) + "\x4C");  // 77 x 255 div 256
  // The palette itself is rewritten, with the grey value in all three channels, so the image stays
  // grey after the save.
  EXPECT_EQ(Bytes(image->paletteBlock.palette[0], image->paletteBlock.palette[0] + 3),
            (Bytes{76, 76, 76}));
  EXPECT_EQ(image->paletteBlock.grey, 1);
}

// The share of white pixels in a P4 raster of width x height.
double WhiteShareOfP4(const Bytes& file, size_t headerSize, uint32_t width, uint32_t height) {
  // Rows are padded to whole bytes: 255 pixels take 32 bytes.
  const uint32_t rowBytes = (width + 7) / 8;
  double white = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t byte = file[headerSize + size_t{y} * rowBytes + x / 8];
      // The leftmost pixel is the highest bit, and a clear bit is white. Pixel 9 is in byte 1,
      // shifted down by 6.
      white += (byte >> (7 - x % 8) & 1) == 0 ? 1 : 0;
    }
  }
  return white / (static_cast<double>(width) * height);
}

TEST_P(SaveOutput, DitheredPbmOfAGreyRampKeepsItsBrightness) {
  const uint32_t width = 255, height = 30;  // odd width: rows end in a partial byte
  Bytes colours, indices;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      colours.insert(colours.end(), 3, static_cast<uint8_t>(x));
      indices.push_back(static_cast<uint8_t>(x));
    }
  }
  // Levels run from 0 to 254, so their mean is 127 of 255, about 0.498. Dithering should leave
  // that share of the pixels white.
  const double mean = (width - 1) / 2.0 / 255;
  for (int32_t depth : {24, 8}) {
    test::ControlledHost host;
    host.AddImage(depth == 24 ? MakeImage(24, width, height, colours)
                              : MakeImage(8, width, height, indices, test::GreyPalette()));
    test::Saved saved = test::Save(host, SaveOptions(FormatCode::PBM, true), GetParam());
    ASSERT_EQ(saved.result, ResultCode::RCOK);
    size_t header = Header('4', width, height).size();
    // 32 bytes by 30 rows, 960 after the header; checked first because WhiteShareOfP4 indexes the
    // bytes without a bounds check.
    ASSERT_EQ(saved.bytes.size(), header + size_t{(width + 7) / 8} * height);
    // The tolerance of 0.03 is about 229 of the 7650 pixels, room for the error that diffusion
    // loses at the edges.
    EXPECT_NEAR(WhiteShareOfP4(saved.bytes, header, width, height), mean, 0.03) << depth;
  }
}

TEST_P(SaveOutput, UnditheredPbmOfTwoColoursPutsEachOnItsSide) {
  // Dark red and light cyan, blue first; 24 and 32 bits alike.
  const Bytes darkRed = {0, 0, 120}, lightCyan = {230, 220, 0};
  for (int32_t depth : {24, 32}) {
    Bytes pixels;
    for (int i = 0; i < 9; ++i) {
      // Pixels 0, 4 and 8 are dark red and must come out as 1, the other six as 0. An uneven
      // pattern also exposes a shift or a reversed row.
      const Bytes& colour = i % 4 == 0 ? darkRed : lightCyan;
      pixels.insert(pixels.end(), colour.begin(), colour.end());
      if (depth == 32) pixels.push_back(255);
    }
    test::ControlledHost host;
    host.AddImage(MakeImage(depth, 9, 1, pixels));
    test::Saved saved =
        test::Save(host, SaveOptions(FormatCode::PBM, false, false, false), GetParam());
    EXPECT_EQ(Text(saved.bytes), Header('1', 9, 1) + "1 0 0 0 1 0 0 0 1 \n") << depth;
  }
}

TEST_P(SaveOutput, SolidImagesSaveAsSolidPbms) {
  // 127 and 128 are the two sides of the split: a solid picture up to 127 must be black, and one
  // from 128 on white.
  for (uint8_t level : {0, 100, 127, 128, 255}) {
    test::ControlledHost host;
    Image* image = host.AddImage(MakeImage(24, 3, 1, Bytes(9, level)));
    // A stale palette must not decide the colour of a single cluster.
    std::memset(image->paletteBlock.palette, level < 128 ? 0 : 255,
                sizeof image->paletteBlock.palette);
    test::Saved saved = test::Save(host, SaveOptions(FormatCode::PBM, false), GetParam());
    const char* row = level < 128 ? "1 1 1 \n" : "0 0 0 \n";
    EXPECT_EQ(Text(saved.bytes), Header('1', 3, 1) + row) << int{level};
  }
}

// Files the peers wrote, loaded, saved in their own format and loaded again, give the same
// pixels.
TEST(SaveRoundTrip, PeerFilesComeBackAsTheyWere) {
  for (const test::PeerFixture& f : test::PeerFixtures()) {
    // The extension picks PBM, PGM or PPM; the loop below then saves in both encodings, whichever
    // one the peer used.
    std::optional<FormatCode> format = host::FormatForExtension(f.name);
    ASSERT_TRUE(format) << f.name;
    for (bool binary : {false, true}) {
      SCOPED_TRACE(f.name + (binary ? " binary" : " ASCII"));
      test::ControlledHost host;
      ASSERT_EQ(host.Load(test::TheModule(), f.path(), *format), ResultCode::RCOK);
      // Copied before the save, which may change the image in place. Loaded pictures are 32 bits
      // deep, so bitmaps pass through the reduction to black and white and must still come back
      // exactly.
      const Bytes loaded = test::PackedPixels(*host.image(0));
      test::Saved saved = test::Save(host, SaveOptions(*format, binary), Output::kFile);
      ASSERT_EQ(saved.result, ResultCode::RCOK);
      std::string path = test::ScratchPath("round-trip.pnm");
      test::WriteFile(path, saved.bytes);
      // A second host, so that image 0 below is the reloaded picture and not the one that was
      // saved.
      test::ControlledHost again;
      ASSERT_EQ(again.Load(test::TheModule(), path, *format), ResultCode::RCOK);
      EXPECT_EQ(test::PackedPixels(*again.image(0)), loaded);
    }
  }
}

}  // namespace
