// The writer's exact bytes for every magic, over a file stream and a memory stream alike.
#include "pnm/pnm_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/vmem_stream.h"
#include "core/vstdio_file_stream.h"
#include "support/test_files.h"

namespace {

using test::Bytes;

// One image and the exact output it must give. The height is not stored, as it is the number of
// rows.
struct Case {
  const char* name;
  char magic;
  uint32_t width;
  // Rows are padded to a multiple of four bytes, and the padding must not reach the output. P2 and
  // P5 rows hold three bytes a pixel, of which the first is written: {12, 1, 2, 200, 3, 4, 0, 0}
  // at width 2 becomes "12 200 ".
  std::vector<Bytes> rows;  // converted rows, as the RowConverter hands them over
  std::string expected;
};

// clang-format off
const Case kCases[] = {
    {"P1 black then white", '1', 2, {{1, 0, 0, 0}}, "P1\n2 1\n1 0 \n"},
    {"P2 writes byte 0", '2', 2, {{12, 1, 2, 200, 3, 4, 0, 0}}, "P2\n2 1\n255\n12 200 \n"},
    {"P3 two lines of nine numbers", '3', 3,
     {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, {10, 20, 30, 40, 50, 60, 70, 80, 255, 0, 0, 0}},
     "P3\n3 2\n255\n1 2 3 4 5 6 7 8 9 \n10 20 30 40 50 60 70 80 255 \n"},
    {"P4 ten pixels in two bytes", '4', 10,
     {{0xB1, 0xC0, 0x77, 0x77}}, std::string("P4\n10 1\n\xB1\xC0", 10)},
    {"P5 writes byte 0", '5', 3,
     {{7, 0, 0, 10, 0, 0, 255, 0, 0, 9, 9, 9}}, std::string("P5\n3 1\n255\n\x07\x0A\xFF", 14)},
    {"P6 unpadded rows", '6', 1,
     {{1, 2, 3, 0x77}, {4, 5, 6, 0x77}}, std::string("P6\n1 2\n255\n\x01\x02\x03\x04\x05\x06", 17)},
    {"P6 without rows", '6', 0, {}, "P6\n0 0\n255\n"},
};
// clang-format on

void WriteCase(VStream& stream, const Case& c) {
  WritePnmHeader(stream, c.magic, c.width, static_cast<uint32_t>(c.rows.size()));
  for (const Bytes& row : c.rows)
    WritePnmRow(stream, c.magic, row.data(), c.width);
  // Not fatal, so the caller still compares the bytes and shows how far the output got.
  EXPECT_FALSE(stream.HasError()) << c.name;
}

TEST(PnmWriter, GoldenBytesToMemory) {
  for (const Case& c : kCases) {
    VMemStream stream(nullptr, nullptr, nullptr, 0, 0);
    WriteCase(stream, c);
    // The length is passed explicitly, because a raster may contain zero bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data), stream.Size()), c.expected)
        << c.name;
  }
}

TEST(PnmWriter, GoldenBytesToAFile) {
  for (const Case& c : kCases) {
    std::string path = test::ScratchPath("out.pnm");
    {
      // The inner block ends the life of the stream before the file is read back; the comparison
      // relies on all bytes having reached the file by then.
      VStdioFileStream stream(path.c_str(), "wb");
      ASSERT_FALSE(stream.IsBad());
      WriteCase(stream, c);
    }
    Bytes written = test::ReadFile(path);
    EXPECT_EQ(std::string(written.begin(), written.end()), c.expected) << c.name;
  }
}

}  // namespace
