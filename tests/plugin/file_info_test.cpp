/*
 * Checks what the module's file information call reports for Netpbm headers and for raw files
 * whose layout is guessed from their length. Most tests run twice, with the bytes in a file and in
 * a memory block, and go through ReadInfo or build the same host and input themselves. The result
 * code is checked before the record's values, because a refused header still yields a record, only
 * without description and size. Two tests use files only: one on a large file that is no image,
 * one on the peer fixtures.
 */
#include <gtest/gtest.h>

#include "support/module_fixture.h"
#include "support/peer_fixtures.h"
#include "support/stream_fixture.h"

namespace {

using test::Input;
using test::TheModule;

struct Info {
  ResultCode result;
  std::unique_ptr<pix::ImageInfo> record;
};

// The input must stay alive during the call, so it is a local here. The record is owned by the
// returned Info, and the tests read it after the host and the input are gone.
Info ReadInfo(Input input, const test::Bytes& bytes) {
  host::HostContext host;
  test::InputOver over(input, bytes, host);
  Info info;
  info.result = host.FileInfo(TheModule(), over.path(), FormatCode::PPM, &info.record);
  return info;
}

class FileInfo : public testing::TestWithParam<Input> {};

INSTANTIATE_TEST_SUITE_P(Streams, FileInfo, test::BothInputs(), test::InputTestName);

TEST_P(FileInfo, ReportsEachVariant) {
  struct Case {
    std::string header;
    FormatCode format;
    int32_t depth;
    const char* description;
  };
  // The depth follows from the channels and the largest sample value. Up to 255 a sample counts as
  // 8 bits, so P6 with 15 still gives 24; from 256 on it counts as 16, so P5 with 256 gives 16 and
  // P6 with 65535 gives 48.
  const Case cases[] = {
      {"P1 100 50\n", FormatCode::PBM, 1, "Portable Bitmap"},
      {"P4 100 50\n", FormatCode::PBM, 1, "Portable Bitmap"},
      {"P2 100 50 255\n", FormatCode::PGM, 8, "Portable Graymap"},
      {"P5 100 50 255\n", FormatCode::PGM, 8, "Portable Graymap"},
      {"P5 100 50 256\n", FormatCode::PGM, 16, "Portable Graymap"},
      {"P3 100 50 255\n", FormatCode::PPM, 24, "Portable Pixelmap"},
      {"P6 100 50 15\n", FormatCode::PPM, 24, "Portable Pixelmap"},
      {"P6 100 50 65535\n", FormatCode::PPM, 48, "Portable Pixelmap"},
  };
  for (const Case& c : cases) {
    // Only the header is read: the raster may be missing altogether.
    test::Bytes bytes = test::ToBytes(c.header + "some raster");
    Info info = ReadInfo(GetParam(), bytes);
    ASSERT_EQ(info.result, ResultCode::RCOK) << c.header;
    const pix::ImageInfo& r = *info.record;
    EXPECT_EQ(r.format, c.format) << c.header;
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 50);
    EXPECT_EQ(r.depth, c.depth) << c.header;
    EXPECT_STREQ(r.description, c.description);
    // The size is that of the whole input, not of the header or the raster it promises: "P1 100
    // 50\n" and the 11 bytes after it give 21.
    EXPECT_EQ(r.fileSize, bytes.size());
    if (GetParam() == Input::kMemory) {
      EXPECT_EQ(r.modTime, 0u);
    } else {
      EXPECT_GT(r.modTime, 1500000000u);
    }
    // The constructed values of the host's fields are kept.
    EXPECT_EQ(r.hostValue24, 1);
    EXPECT_EQ(r.hostValue52, -1);
    EXPECT_EQ(r.dither, 1);
    EXPECT_EQ(r.treeDepth, 8);
    EXPECT_EQ(r.extraText, nullptr);
  }
}

TEST_P(FileInfo, BadHeadersAreBadi) {
  // In turn: no magic number, an unknown one, a header that ends after the width, a largest value
  // of 0, a negative width, and a largest value above 65535.
  for (const char* text : {"hello, world\n", "P7 1 1 255\n", "P6 10\n", "P5 1 1 0\n",
                           "P6 -5 5 255\n", "P3 1 1 70000\n"}) {
    Info info = ReadInfo(GetParam(), test::ToBytes(text));
    EXPECT_EQ(info.result, ResultCode::BADI) << text;
    // The record must exist even on failure, and the two checks after this one dereference it.
    ASSERT_NE(info.record, nullptr);
    EXPECT_EQ(info.record->description, nullptr);
    EXPECT_EQ(info.record->fileSize, 0u);
  }
}

TEST(FileInfoLarge, ReadsOnlyTheHeaderOfALargeFile) {
  // 64 MiB that are not an image: the answer comes from the first bytes.
  std::string path = test::ScratchPath("large.bin");
  {
    test::Bytes chunk(1 << 20, 'x');
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 64; ++i)
      std::fwrite(chunk.data(), 1, chunk.size(), f);
    // Closing flushes the buffered bytes, so the file is complete before the module opens it.
    std::fclose(f);
  }
  host::HostContext host;
  std::unique_ptr<pix::ImageInfo> info;
  EXPECT_EQ(host.FileInfo(TheModule(), path, FormatCode::PPM, &info), ResultCode::BADI);
}

TEST(FileInfoPeers, SizesOfEveryPeerFile) {
  for (const test::PeerFixture& f : test::PeerFixtures()) {
    Info info = ReadInfo(Input::kFile, f.bytes());
    ASSERT_EQ(info.result, ResultCode::RCOK) << f.name;
    EXPECT_EQ(info.record->width, f.width) << f.name;
    EXPECT_EQ(info.record->height, f.height) << f.name;
  }
}

}  // namespace

namespace {

TEST_P(FileInfo, RawReportsTheGuessedLayout) {
  struct Case {
    size_t length;
    int32_t width, height, channels, bits;
  };
  // The last three lengths are exact products: 640 * 480 * 3 = 921600, 640 * 480 = 307200, and 640
  // * 480 * 2 = 614400, which is taken as one channel of 16 bits rather than two of 8.
  for (Case c : {Case{1000, 31, 31, 3, 8}, Case{921600, 640, 480, 3, 8},
                 Case{307200, 640, 480, 1, 8}, Case{614400, 640, 480, 1, 16}}) {
    host::HostContext host;
    test::InputOver over(GetParam(), test::Bytes(c.length, 0x5A), host);
    std::unique_ptr<pix::ImageInfo> info;
    ASSERT_EQ(host.FileInfo(TheModule(), over.path(), FormatCode::RAW, &info), ResultCode::RCOK);
    // The host hands back a base pointer, so the cast finds out which record was really made.
    // Ownership stays with info.
    auto* raw = dynamic_cast<pix::RAWInfo*>(info.get());
    ASSERT_NE(raw, nullptr) << "a RAW file gets a RAWInfo";
    EXPECT_EQ(raw->format, FormatCode::RAW);
    EXPECT_EQ(raw->width, c.width) << c.length;
    EXPECT_EQ(raw->height, c.height) << c.length;
    EXPECT_EQ(raw->channels, c.channels) << c.length;
    EXPECT_EQ(raw->bitsPerSample, c.bits) << c.length;
    EXPECT_EQ(raw->depth, 0) << "the layout tells the depth";
    EXPECT_EQ(raw->fileSize, c.length);
    EXPECT_STREQ(raw->description, "RAW pixel format");
    EXPECT_EQ(raw->interleaved, 1);
    EXPECT_EQ(raw->littleEndian, 1);
    EXPECT_EQ(raw->channelOrder, 0);
  }
}

}  // namespace
