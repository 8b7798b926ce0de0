// Information and thumbnails of files past 2 GiB and 4 GiB, which even a 32-bit host can ask
// for: sparse files whose rows are black but for a few white ones placed past those limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/module_fixture.h"
#include "support/test_files.h"

namespace {

using test::Bytes;
using test::TheModule;

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// A picture whose stored rows are rowBytes long after a header of headerBytes, all black but
// the white rows listed; the file holds length bytes.
struct LargeFile {
  const char* name;
  FormatCode format;
  std::string header;
  uint64_t rowBytes;
  std::vector<uint64_t> whiteRows;
  uint64_t length;

  std::string Write() const {
    std::vector<test::Piece> pieces{{0, test::ToBytes(header)}};
    for (uint64_t row : whiteRows)
      pieces.push_back({header.size() + row * rowBytes, Bytes(rowBytes, 0xFF)});
    const std::string path = test::ScratchPath("large");
    test::WriteSparseFile(path, length, pieces);
    return path;
  }
};

// 30000 x 30000 P6 of 8-bit samples, 2.7 GB: its rows pass 2^31 from row 23861 on.
const std::string kP6Header = "P6\n30000 30000\n255\n";
const uint64_t kP6Length = kP6Header.size() + uint64_t{30000} * 30000 * 3;
// The same with 16-bit samples, 5.4 GB: rows pass 2^32 from row 23861 on.
const std::string kP6DeepHeader = "P6\n30000 30000\n65535\n";
const uint64_t kP6DeepLength = kP6DeepHeader.size() + uint64_t{30000} * 30000 * 6;

TEST(LargeFiles, InformationPastTwoAndFourGiB) {
  struct Case {
    LargeFile file;
    int32_t width, height, depth;
    // The record's 32-bit length field: lengths of 4 GiB and more read as 0xFFFFFFFF.
    uint32_t fileSize;
  };
  const Case cases[] = {
      {{"P6, 2.7 GB", FormatCode::PPM, kP6Header, 0, {}, kP6Length}, 30000, 30000, 24, 2700000019u},
      {{"16-bit P6, 5.4 GB", FormatCode::PPM, kP6DeepHeader, 0, {}, kP6DeepLength},
       30000,
       30000,
       48,
       0xFFFFFFFFu},
      // RAW: a square of 3-byte pixels guessed from the length the record holds.
      {{"RAW, 3 GB", FormatCode::RAW, "", 0, {}, 3000000000u}, 54772, 54772, 0, 3000000000u},
      {{"RAW, 5 GB", FormatCode::RAW, "", 0, {}, 5000000000u}, 65535, 65535, 0, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.name);
    const std::string path = c.file.Write();
    host::HostContext host;
    std::unique_ptr<pix::ImageInfo> info;
    ASSERT_EQ(host.FileInfo(TheModule(), path, c.file.format, &info), ResultCode::RCOK);
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->height, c.height);
    EXPECT_EQ(info->depth, c.depth);
    EXPECT_EQ(info->fileSize, c.fileSize);
    EXPECT_GT(info->modTime, 1500000000u);
  }
}

TEST(LargeFiles, ThumbnailsReadTheRowsPastTwoAndFourGiB) {
  struct Case {
    LargeFile file;
    // The thumbnail's rows that are white; all others are black.
    std::vector<int32_t> white;
  };
  // Into 160 x 160, thumbnail row k of a 30000-row picture is source row 187.5 k.
  // The guessed RAW picture is 65535 x 65535 (from the saturated length, 196605 bytes a row),
  // thumbnail row k its row 409.59375 k; the file ends within row 25431, so the thumbnail
  // repeats row 62 (source row 25394) from row 63 on.
  std::vector<int32_t> rawWhite{30};
  for (int32_t k = 62; k < 160; ++k)
    rawWhite.push_back(k);
  const Case cases[] = {
      {{"P6, 2.7 GB", FormatCode::PPM, kP6Header, 90000, {15000, 29812}, kP6Length}, {80, 159}},
      {{"16-bit P6, 5.4 GB", FormatCode::PPM, kP6DeepHeader, 180000, {18750, 29812}, kP6DeepLength},
       {100, 159}},
      {{"RAW, 5 GB", FormatCode::RAW, "", 196605, {12287, 25394}, 5000000000u}, rawWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.name);
    const std::string path = c.file.Write();
    host::HostContext host;
    host.WantThumbnail(160, 160);
    ASSERT_EQ(host.Thumbnail(TheModule(), path, c.file.format), ResultCode::RCOK);
    ASSERT_EQ(host.imageCount(), 1u);
    const Image& image = *host.image(0);
    ASSERT_EQ(image.width, 160);
    ASSERT_EQ(image.height, 160);
    const auto* pixels = static_cast<const uint32_t*>(image.pixels);
    std::vector<bool> white(160, false);
    for (int32_t k : c.white)
      white[size_t(k)] = true;
    for (size_t y = 0; y < 160; ++y) {
      const std::vector<uint32_t> row(pixels + y * 160, pixels + (y + 1) * 160);
      EXPECT_EQ(row, std::vector<uint32_t>(160, white[y] ? kWhite : kBlack)) << "row " << y;
    }
  }
}

TEST(LargeFiles, ThumbnailOfARasterOneByteShortIsBadi) {
  // A header of 19 bytes and 2700000018 bytes in all: the last row lacks one byte.
  const LargeFile file{"P6 one byte short", FormatCode::PPM, kP6Header, 0, {}, kP6Length - 1};
  const std::string path = file.Write();
  host::HostContext host;
  host.WantThumbnail(160, 160);
  EXPECT_EQ(host.Thumbnail(TheModule(), path, FormatCode::PPM), ResultCode::BADI);
  EXPECT_EQ(host.imageCount(), 0u);
  EXPECT_EQ(host.livePixelBuffers(), 0u);
}

}  // namespace
