// The ways out of a Netpbm save through the module: every result code with what reached the
// output, the memory block handed back on each of them, progress and cancelling, and what the
// host's counters show afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/controlled_host.h"
#include "support/host_checks.h"
#include "support/module_fixture.h"
#include "support/save_helpers.h"
#include "support/test_images.h"

namespace {

using test::Bytes;
using test::Header;
using test::MakeImage;
using test::Output;
using test::SaveOptions;
using test::Text;

using test::Currents;

// A 24-bit picture of 400 x 400 pixels (pacing step 200 rows) of many colours.
std::unique_ptr<Image> LargeColourImage() {
  Bytes pixels;
  // Blue is the low byte of i and green the next one, so the first 65536 pixels all differ in
  // colour. At i = 65536 green wraps to 0, and red, 65536 * 7 >> 4 = 28672, is 0 as a byte too, so
  // that pixel repeats the black of pixel 0.
  for (uint32_t i = 0; i < 400u * 400; ++i) {
    pixels.insert(pixels.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                 static_cast<uint8_t>(i * 7 >> 4)});
  }
  return MakeImage(24, 400, 400, pixels);
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
// Bytes of address space this process has mapped.
uint64_t MappedBytes() {
  // The first number in statm is the total mapped size in pages. A page is taken as 4096 bytes,
  // and an unreadable file gives 0, so the result is good for comparing two moments rather than as
  // an exact size.
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  return pages * 4096;
}
#endif

// Each test of this suite runs once with a file and once with a memory block as output. The
// expected code and bytes have to hold for both.
class SaveFailures : public testing::TestWithParam<Output> {};

INSTANTIATE_TEST_SUITE_P(Saving, SaveFailures, testing::Values(Output::kFile, Output::kMemory),
                         test::OutputName);

// The three descriptions fail in different ways: the first names a good format but is of the wrong
// class, the other two are of the right class with a format that is not a Netpbm one. Checking the
// format alone would let the first through.
TEST_P(SaveFailures, OptionsOfAnotherKindOrFormatAreBadaBeforeWriting) {
  pix::RAWLoadDesc otherClass;
  otherClass.format = FormatCode::PPM;
  pix::PPMSave otherFormat(static_cast<FormatCode>(0x00475246));  // 'GRF'
  pix::PPMSave zeroFormat(static_cast<FormatCode>(0));
  // The list type is spelled out because the three pointers have different types, from which a
  // braced list could not deduce a common one.
  for (const pix::BaseFormatDesc* options :
       std::initializer_list<const pix::BaseFormatDesc*>{&otherClass, &otherFormat, &zeroFormat}) {
    test::ControlledHost host;
    Image* image = host.AddImage(MakeImage(24, 1, 1, {1, 2, 3}));
    test::Saved saved = test::Save(host, *options, GetParam());
    EXPECT_EQ(saved.result, ResultCode::BADA);
    EXPECT_EQ(saved.bytes.size(), 0u);
    EXPECT_EQ(image->paletteBlock.grey, 0) << "the image is not touched";
    EXPECT_EQ(host.counters().progress, 0);
  }
}

TEST_P(SaveFailures, EmptyImageListThrowsOutOfRangeAfterOpening) {
  test::ControlledHost host;
  pix::PPMSave options = SaveOptions(FormatCode::PGM, true);
  std::string path = test::ScratchPath("empty.pgm");
  if (GetParam() == Output::kMemory) host.UseMemoryOutput(true);
  // The host is called directly, since the exception has to cross the module and host to reach
  // this check and there is no result code to compare.
  EXPECT_THROW(host.Save(test::TheModule(), path, &options), core::corelib_out_of_range);
  if (GetParam() == Output::kMemory) {
    EXPECT_NE(host.output(), nullptr) << "the block is handed back as the exception passes";
    EXPECT_EQ(host.outputSize(), 0u);
    EXPECT_EQ(host.liveMemBlocks(), 1u);
  } else {
    std::ifstream file(path, std::ios::binary);
    // An empty read alone would not tell an empty file from a missing one, so the file's existence
    // is checked first.
    EXPECT_TRUE(file.good()) << "opened";
    EXPECT_EQ(test::ReadFile(path).size(), 0u);
  }
}

TEST_P(SaveFailures, DepthsWithoutConversionAreIerrAfterTheHeader) {
  struct Case {
    FormatCode format;
    int32_t depth;
    char magic;
  };
  // The magic digit also picks the variant: '4' to '6' ask for a binary save and '1' to '3' for
  // ASCII, so Case{PPM, 48, '3'} is saved as plain text.
  for (Case c : {Case{FormatCode::PBM, 16, '4'}, Case{FormatCode::PGM, 16, '5'},
                 Case{FormatCode::PPM, 48, '3'}, Case{FormatCode::PPM, -1, '6'},
                 Case{FormatCode::PBM, 64, '1'}}) {
    test::ControlledHost host;
    Image* image = host.AddImage(MakeImage(32, 2, 2, Bytes(16, 7)));
    // Only the depth field changes; the buffer remains the 16 bytes of a 2 x 2 picture at 32 bits.
    // At depth 64 the same size would need 32 bytes, so the depth must be refused before pixels
    // are read by it.
    image->depth = c.depth;
    void* pixels = image->pixels;
    test::Saved saved =
        test::Save(host, SaveOptions(FormatCode(c.format), c.magic >= '4'), GetParam());
    EXPECT_EQ(saved.result, ResultCode::IERR) << c.depth;
    EXPECT_EQ(Text(saved.bytes), Header(c.magic, 2, 2)) << c.depth;
    // The same pointer and depth show that no reduced copy has replaced the picture on the way to
    // the error.
    EXPECT_EQ(image->pixels, pixels);
    EXPECT_EQ(image->depth, c.depth);
  }
}

TEST_P(SaveFailures, ImageWithoutPixelsIsIerr) {
  test::ControlledHost host;
  Image* image = host.AddImage(MakeImage(32, 2, 2, Bytes(16, 7)));
  image->ReleasePixels();
  image->depth = 32;  // as after a failed copy: a size and a depth, no pixels
  test::Saved saved = test::Save(host, SaveOptions(FormatCode::PPM, true), GetParam());
  EXPECT_EQ(saved.result, ResultCode::IERR);
  // The size survives the release of the pixels, so a complete header is out before their absence
  // ends the save.
  EXPECT_EQ(Text(saved.bytes), Header('6', 2, 2));
}

TEST_P(SaveFailures, NegativeHeightFailsAtTheFirstRow) {
  test::ControlledHost host;
  Image* image = host.AddImage(MakeImage(24, 2, 1, Bytes(6, 7)));
  image->height = -1;
  test::Saved saved = test::Save(host, SaveOptions(FormatCode::PPM, false), GetParam());
  EXPECT_EQ(saved.result, ResultCode::IERR);
  // The header prints the height as an unsigned number: -1 becomes 2^32 - 1 = 4294967295. Nothing
  // follows it, because the save stops before writing a row.
  EXPECT_EQ(Text(saved.bytes), "P3\n2 4294967295\n255\n");
}

TEST_P(SaveFailures, CancelAtARowReportKeepsTheRowsBefore) {
  test::ControlledHost host;
  host.EnableProgress();
  host.CancelAtReport(3);  // -1, 1, then the report before row 200
  host.AddImage(MakeImage(24, 400, 400, Bytes(400 * 400 * 3, 9)));
  test::Saved saved = test::Save(host, SaveOptions(FormatCode::PGM, true), GetParam());
  EXPECT_EQ(saved.result, ResultCode::USRA);
  // The third report carries 201, one more than the row about to be written, so rows 0 to 199 are
  // out. A binary PGM takes one byte a pixel, which makes 200 * 400 = 80000 bytes after the
  // header.
  EXPECT_EQ(saved.bytes.size(), Header('5', 400, 400).size() + 200 * 400);
  // The closing -2 is still sent after a cancel in the row loop.
  EXPECT_EQ(Currents(host), (std::vector<int32_t>{-1, 1, 201, -2}));
}

TEST_P(SaveFailures, CancelDuringTheReductionIsIerrWithTheImageUnchanged) {
  test::ControlledHost host;
  host.EnableProgress();
  host.CancelAtReport(3);  // saving -1, Quantize -1, then the first report while filing
  Image* image = host.AddImage(LargeColourImage());
  void* pixels = image->pixels;
  // Taken before the save, because an unchanged pointer would not reveal pixels altered in place.
  Bytes packed = test::PackedPixels(*image);
  test::Saved saved = test::Save(host, SaveOptions(FormatCode::PBM, true), GetParam());
  // A cancel inside the reduction surfaces as IERR, not USRA: to the save it is a failed
  // reduction. The header had been written before the reduction began.
  EXPECT_EQ(saved.result, ResultCode::IERR);
  EXPECT_EQ(Text(saved.bytes), Header('4', 400, 400));
  EXPECT_EQ(image->depth, 24);
  EXPECT_EQ(image->pixels, pixels);
  EXPECT_EQ(image->ownsPixels, 1);
  EXPECT_EQ(test::PackedPixels(*image), packed);
  std::vector<std::string> messages;
  for (const host::ProgressReport& report : host.reports())
    messages.push_back(report.message);
  EXPECT_EQ(Currents(host), (std::vector<int32_t>{-1, -1, 1, -2}))
      << "no closing report of the save";
  // The messages line up with the numbers above, so the only -2 is the reduction's own; the save
  // sent just its opening report.
  EXPECT_EQ(messages,
            (std::vector<std::string>{"saving...", "Quantize...", "Quantize...", "Quantize..."}));
}

TEST_P(SaveFailures, WriteErrorAfterTheRowsIsWerr) {
  test::ExpectWriteErrorIsWerr(SaveOptions(FormatCode::PPM, true), GetParam());
}

TEST(SaveMemory, BlockAndLengthAreHandedBackOnEveryWayOut) {
  struct Way {
    const char* name;
    ResultCode result;
    FormatCode format;
    int cancelAt;
    int32_t depth;
  };
  // A cancelAt of 0 matches no report, as reports count from 1. USRA cancels at the second, which
  // comes before row 0, so only the header is written; IERR gets the same extent from a depth of
  // 16.
  const Way ways[] = {
      {"RCOK", ResultCode::RCOK, FormatCode::PPM, 0, 24},
      {"BADA", ResultCode::BADA, static_cast<FormatCode>(1), 0, 24},
      {"USRA", ResultCode::USRA, FormatCode::PPM, 2, 24},
      {"IERR", ResultCode::IERR, FormatCode::PGM, 0, 16},
  };
  for (bool hostFunctions : {true, false}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (hostFunctions ? ", host functions" : ", run-time"));
      test::ControlledHost host;
      host.UseMemoryOutput(hostFunctions, 64, 64);
      host.EnableProgress();
      host.CancelAtReport(way.cancelAt);
      Image* image = host.AddImage(MakeImage(24, 400, 400, Bytes(400 * 400 * 3, 9)));
      image->depth = way.depth;
      pix::PPMSave options = SaveOptions(way.format, true);
      EXPECT_EQ(host.Save(test::TheModule(), "ignored", &options), way.result);
      ASSERT_NE(host.output(), nullptr);
      // A full P6 raster is 400 * 400 * 3 = 480000 bytes. BADA is found before the header, so its
      // length is 0, yet the block itself must still be handed back.
      size_t expected = way.result == ResultCode::RCOK   ? Header('6', 400, 400).size() + 480000
                        : way.result == ResultCode::BADA ? 0
                        : way.result == ResultCode::USRA ? Header('6', 400, 400).size()
                                                         : Header('5', 400, 400).size();
      EXPECT_EQ(host.outputSize(), expected);
      EXPECT_EQ(host.liveMemBlocks(), hostFunctions ? 1u : 0u) << "only the block handed back";
      EXPECT_EQ(host.counters().unknownFrees, 0);
      // One allocation serves even the 480000-byte save, so growing the block must not go through
      // memAlloc again. With the run-time's functions the host's counters stay at 0.
      EXPECT_EQ(host.counters().memAlloc, hostFunctions ? 1 : 0);
      EXPECT_EQ(host.counters().memFree, 0);
    }
  }
}

TEST(SaveProgress, TrueColourReductionReportsAsItGoes) {
  test::ControlledHost host;
  host.EnableProgress();
  host.AddImage(LargeColourImage());
  pix::PPMSave options = SaveOptions(FormatCode::PBM, true);
  ASSERT_EQ(test::Save(host, options, Output::kMemory).result, ResultCode::RCOK);
  std::vector<int32_t> reduction;
  // The save and the reduction report through the same callback; only the message tells them
  // apart.
  for (const host::ProgressReport& report : host.reports()) {
    if (report.message != "Quantize...") continue;
    EXPECT_EQ(report.total, 100u);
    EXPECT_EQ(report.context, &host);
    reduction.push_back(report.current);
  }
  // Stops here if there are too few reports, since the checks below index up to element 3.
  ASSERT_GE(reduction.size(), 5u);
  EXPECT_EQ(reduction.front(), -1);
  EXPECT_EQ(reduction[1], 1);
  EXPECT_EQ(reduction[2], 16) << "before row 200 of 400";
  EXPECT_GE(reduction[3], 31);
  EXPECT_EQ(reduction.back(), -2);
  std::vector<int32_t> all = Currents(host);
  EXPECT_EQ(all.front(), -1) << "the save's first report comes before the reduction's";
  // Once the reduction has closed, the save goes on with its own rows: 400 rows at a step of 200
  // give 1 and 201, then -2.
  EXPECT_EQ(std::vector<int32_t>(all.end() - 3, all.end()), (std::vector<int32_t>{1, 201, -2}));
}

TEST(SaveRepeated, PbmSavesOfOneImageReleaseWhatTheyReplace) {
  // The first save reduces the 24-bit copy the image owns; each later one reduces the 8-bit
  // pixels of the one before, which the image owns too.
  test::ControlledHost host;
  Bytes pixels(1000 * 1000 * 3);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i * 13 / 7);
  Image* image = host.AddImage(MakeImage(24, 1000, 1000, pixels));
  pix::PPMSave options = SaveOptions(FormatCode::PBM, true);
  // This save stays outside the loop because it alone starts from 24 bits. The memory measurement
  // begins after it, when the image already holds an 8-bit buffer like those that follow.
  ASSERT_EQ(test::Save(host, options, Output::kMemory).result, ResultCode::RCOK);
  // Copied, because the host's output will belong to the last save by the time the two are
  // compared.
  Bytes first = Bytes(host.output(), host.output() + host.outputSize());
  // (AddressSanitizer holds freed blocks back for a while, and finds leaks itself.)
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
  const uint64_t before = MappedBytes();
#endif
  for (int i = 0; i < 40; ++i) {
    void* previous = image->pixels;
    ASSERT_EQ(test::Save(host, options, Output::kMemory).result, ResultCode::RCOK);
    // An equal address would mean that the pixels were reduced in place, or freed before the new
    // buffer was allocated.
    EXPECT_NE(image->pixels, previous);
    EXPECT_EQ(image->ownsPixels, 1);
    EXPECT_EQ(image->depth, 8);
  }
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
  // 40 leaked buffers of a megabyte would show.
  EXPECT_LT(MappedBytes(), before + 20 * 1000 * 1000);
#endif
  EXPECT_EQ(Bytes(host.output(), host.output() + host.outputSize()), first)
      << "black and white reduce to themselves";
}

}  // namespace
