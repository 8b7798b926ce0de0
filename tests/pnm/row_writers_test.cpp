// The writer's exact bytes for every magic, over a file stream and a memory stream alike.
#include "pnm/row_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/byte_counts.h"
#include "core/vmem_stream.h"
#include "core/vstdio_file_stream.h"
#include "pnm/pnm_header.h"
#include "pnm/pnm_kind.h"
#include "support/test_files.h"

namespace {

using test::Bytes;

// One picture and the whole file it must give, header included. Expected strings with raw pixel
// bytes have an explicit length: the P4 case is 8 header bytes and 2 of pixels, 10 in all.
struct Case {
  const char* name;
  char magic;
  uint32_t width;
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
  const PnmKind& kind = *FindPnmKind(static_cast<uint8_t>(c.magic));
  WritePnmHeader(stream, kind, c.width, static_cast<uint32_t>(c.rows.size()));
  for (const Bytes& row : c.rows)
    kind.saved.write(stream, row.data(), c.width);
  EXPECT_FALSE(stream.HasError()) << c.name;
}

TEST(PnmWriter, GoldenBytesToMemory) {
  for (const Case& c : kCases) {
    VMemStream stream(nullptr, nullptr, nullptr, 0, 0);
    WriteCase(stream, c);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data), stream.length), c.expected)
        << c.name;
  }
}

TEST(PnmWriter, GoldenBytesToAFile) {
  for (const Case& c : kCases) {
    std::string path = test::ScratchPath("out.pnm");
    {
      // The inner block destroys the stream before ReadFile opens the same path; bytes still
      // buffered in an open stream could be missing from the comparison.
      VStdioFileStream stream(path.c_str(), "wb");
      ASSERT_FALSE(stream.IsBad());
      WriteCase(stream, c);
    }
    Bytes written = test::ReadFile(path);
    EXPECT_EQ(std::string(written.begin(), written.end()), c.expected) << c.name;
  }
}

// A row as the writer's rules spell it out: a formatted write per ASCII sample, a byte write
// per P5 sample.
void WriteRowSampleBySample(VStream& stream, char magic, const uint8_t* row, uint32_t width) {
  // P1 has one byte per pixel in the row; the others have three, of which P2 and P5 write the
  // first. From 12 1 2 200 3 4, P2 gives "12 200 ".
  for (uint32_t x = 0; x < width; ++x) {
    switch (magic) {
      case '1':
        stream.Printf("%u ", row[x]);
        break;
      case '2':
        stream.Printf("%u ", row[3 * x]);
        break;
      case '3':
        stream.Printf("%u %u %u ", row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        break;
      case '5':
        stream.PutByte(row[3 * x]);
        break;
    }
  }
  // The ASCII kinds end each row with a line feed; in P5 a reader would take it for a sample.
  if (magic != '5') stream.PutByte(10);
}

std::string Written(const VMemStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data), stream.length);
}

TEST(PnmWriter, RowsAsWrittenSampleBySample) {
  // Random rows of every width from 1 to 64, and rows long enough to fill several blocks.
  std::mt19937 random(23);
  std::vector<uint32_t> widths;
  for (uint32_t w = 1; w <= 64; ++w)
    widths.push_back(w);
  widths.insert(widths.end(), {1500, 7001});
  for (char magic : {'1', '2', '3', '5'}) {
    for (uint32_t width : widths) {
      Bytes row(3 * size_t{width});
      for (uint8_t& byte : row)
        byte = static_cast<uint8_t>(random());
      VMemStream fast(nullptr, nullptr, nullptr, 0, 0), plain(nullptr, nullptr, nullptr, 0, 0);
      for (int i = 0; i < 2; ++i) {
        FindPnmKind(static_cast<uint8_t>(magic))->saved.write(fast, row.data(), width);
        WriteRowSampleBySample(plain, magic, row.data(), width);
      }
      EXPECT_EQ(Written(fast), Written(plain)) << magic << ", width " << width;
      EXPECT_EQ(fast.capacity, plain.capacity) << magic << ", width " << width;
    }
  }
}

TEST(PnmWriter, StoredDepthsAreWhatTheWritersWrite) {
  // Every saved form of the table over a random row of a few widths: a form with a stored depth
  // writes exactly the row's first bytes of that depth, the others reformat the row.
  std::mt19937 random(5);
  for (char magic = '1'; magic <= '6'; ++magic) {
    const PnmKind& kind = *FindPnmKind(static_cast<uint8_t>(magic));
    for (const SavedRows* form : {&kind.saved, &kind.savedBytes}) {
      if (form->write == nullptr) continue;
      const std::string name = std::string("P") + magic + (form == &kind.saved ? "" : " bytes");
      for (uint32_t width : {1u, 9u, 64u, 1001u}) {
        Bytes row(4 * size_t{width});
        for (uint8_t& byte : row)
          byte = static_cast<uint8_t>(random());
        const auto prefix = [&](uint32_t depth) {
          return std::string(row.begin(), row.begin() + *core::PackedRowBytes(width, depth));
        };
        VMemStream stream(nullptr, nullptr, nullptr, 0, 0);
        form->write(stream, row.data(), width);
        if (form->storedDepth != 0) {
          EXPECT_EQ(Written(stream), prefix(form->storedDepth)) << name << ", width " << width;
        } else {
          EXPECT_NE(Written(stream), prefix(form->depth)) << name << ", width " << width;
        }
      }
    }
  }
}

}  // namespace
