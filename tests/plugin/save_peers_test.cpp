// Files we write, read back by general image tools: netpbm and Pillow must find exactly the
// samples we meant, for every format and variant and every source depth. The tools run on
// Linux only; the golden bytes of the other tests hold on every target.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/save_helpers.h"
#include "support/test_images.h"

namespace {

using test::Bytes;

// What a peer found: the size and the samples, normalised to 1 for a black PBM pixel, the grey
// value of a PGM pixel, and red, green, blue of a PPM pixel.
struct Reading {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> samples;
};

std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    *status = -1;
    return output;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  *status = pclose(pipe);
  return output;
}

// netpbm's converter to the plain formats P1 to P3.
Reading ReadWithNetpbm(const std::string& path) {
  Reading reading;
  int status;
  std::istringstream text(RunCommand("pamtopnm -plain '" + path + "' 2>/dev/null", &status));
  std::string magic;
  text >> magic >> reading.width >> reading.height;
  if (status != 0 || (magic != "P1" && magic != "P2" && magic != "P3")) return reading;
  uint32_t maxval = 1;
  if (magic != "P1") text >> maxval;
  if (maxval != 1 && maxval != 255) return reading;
  char c;
  if (magic == "P1") {
    // Plain bits may be written without separators.
    while (text >> c)
      reading.samples.push_back(c == '1' ? 1 : 0);
  } else {
    uint32_t sample;
    while (text >> sample)
      reading.samples.push_back(sample);
  }
  reading.ok = true;
  return reading;
}

// Pillow, by the system's Python.
Reading ReadWithPillow(const std::string& path) {
  static const std::string script = [] {
    std::string scriptPath = test::ScratchPath("read_with_pillow.py");
    test::WriteFile(scriptPath, test::ToBytes("import sys\n"
                                              "from PIL import Image\n"
                                              "im = Image.open(sys.argv[1])\n"
                                              "im.load()\n"
                                              "print(im.mode, im.size[0], im.size[1])\n"
                                              "for p in im.getdata():\n"
                                              "    if im.mode == '1': print(1 if p == 0 else 0)\n"
                                              "    elif im.mode == 'L': print(p)\n"
                                              "    else: print(*p[:3])\n"));
    return scriptPath;
  }();
  Reading reading;
  int status;
  std::istringstream text(
      RunCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>/dev/null", &status));
  std::string mode;
  text >> mode >> reading.width >> reading.height;
  if (status != 0 || (mode != "1" && mode != "L" && mode != "RGB")) return reading;
  uint32_t sample;
  while (text >> sample)
    reading.samples.push_back(sample);
  reading.ok = true;
  return reading;
}

struct Peer {
  const char* name;
  Reading (*read)(const std::string& path);
};
const Peer kPeers[] = {{"netpbm", ReadWithNetpbm}, {"Pillow", ReadWithPillow}};

constexpr uint32_t kWidth = 13, kHeight = 3;  // odd: PBM rows end in a partial byte

// The colour of palette entry i, blue first; for a PBM save every colour is black or white, so
// that the reduction has only one answer.
std::array<uint8_t, 4> EntryColour(uint32_t i, bool blackAndWhite) {
  if (blackAndWhite)
    return i % 3 == 1 ? std::array<uint8_t, 4>{0, 0, 0, 0}
                      : std::array<uint8_t, 4>{255, 255, 255, 0};
  return {static_cast<uint8_t>(i * 29 + 3), static_cast<uint8_t>(i * 13 + 1),
          static_cast<uint8_t>(i * 7 + 200), 0};
}

uint32_t IndexAt(uint32_t x, uint32_t y, int32_t depth) {
  uint32_t entries = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 256 : 40;
  return (x * 5 + y * 11 + x * y) % entries;
}

// The picture of one case, and the samples a peer should find in the saved file.
struct Picture {
  std::unique_ptr<Image> image;
  std::vector<uint32_t> expected;
};

Picture MakePicture(int32_t depth, FormatCode format) {
  const bool pbm = format == FormatCode::PBM;
  test::Palette palette;
  if (depth <= 8) {
    for (uint32_t i = 0; i < 256; ++i)
      palette.push_back(EntryColour(i, pbm));
  }
  Bytes rows;
  std::vector<uint32_t> expected;
  for (uint32_t y = 0; y < kHeight; ++y) {
    uint8_t byte = 0;
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint32_t i = IndexAt(x, y, depth);
      std::array<uint8_t, 4> colour = EntryColour(i, pbm);
      if (depth == 1) {
        byte = static_cast<uint8_t>(byte | i << (7 - x % 8));
        if (x % 8 == 7 || x == kWidth - 1) {
          rows.push_back(byte);
          byte = 0;
        }
      } else if (depth == 4) {
        byte = static_cast<uint8_t>(byte | (x % 2 == 0 ? i << 4 : i));
        if (x % 2 == 1 || x == kWidth - 1) {
          rows.push_back(byte);
          byte = 0;
        }
      } else if (depth == 8) {
        rows.push_back(static_cast<uint8_t>(i));
      } else {
        rows.insert(rows.end(), colour.begin(), colour.begin() + 3);
        if (depth == 32) rows.push_back(200);
      }
      if (pbm) {
        // A 1-bit image is written as its indices; deeper ones by their colour.
        expected.push_back(depth == 1 ? i : colour[0] == 0 ? 1 : 0);
      } else if (format == FormatCode::PGM) {
        expected.push_back(colour[2]);  // red
      } else {
        expected.insert(expected.end(), {colour[2], colour[1], colour[0]});
      }
    }
  }
  return {test::MakeImage(depth, kWidth, kHeight, rows, palette), expected};
}

TEST(SavePeers, ReadBackWithTheExactSamples) {
  for (FormatCode format : {FormatCode::PBM, FormatCode::PGM, FormatCode::PPM}) {
    for (bool binary : {false, true}) {
      for (int32_t depth : {1, 4, 8, 24, 32}) {
        std::ostringstream name;
        name << "format " << static_cast<uint32_t>(format) << (binary ? " binary" : " ASCII")
             << ", depth " << depth;
        SCOPED_TRACE(name.str());
        host::HostContext host;
        Picture picture = MakePicture(depth, format);
        host.AddImage(std::move(picture.image));
        test::Saved saved =
            test::Save(host, test::SaveOptions(format, binary), test::Output::kFile);
        ASSERT_EQ(saved.result, ResultCode::RCOK);
        std::string path = test::ScratchPath("peer.pnm");
        test::WriteFile(path, saved.bytes);
        for (const Peer& peer : kPeers) {
          Reading reading = peer.read(path);
          ASSERT_TRUE(reading.ok) << peer.name;
          EXPECT_EQ(reading.width, kWidth) << peer.name;
          EXPECT_EQ(reading.height, kHeight) << peer.name;
          EXPECT_EQ(reading.samples, picture.expected) << peer.name;
        }
      }
    }
  }
}

}  // namespace

#endif
