// The inputs of bench/peers, written the same way on every run: a photograph-like colour
// picture (smooth gradients, waves and a little noise) as binary P6, its grey values as P5,
// the same pixels as headerless RGB, 16-bit P6 and the ASCII P3 and P2, and a line drawing as
// P4 and P1. ASCII files are laid out as the Netpbm tools lay them out: lines of at most 70
// characters, P1 digits without spaces.
//
// usage: peer_inputs FOLDER KIND WIDTH HEIGHT
//   KIND: p6 p5 p4 raw p6-16 p3 p2 p1; the file is FOLDER/KIND-WIDTHxHEIGHT.EXT (.ppm, .pgm,
//   .pbm, .raw). Prints the file's name and, for grey files, the mean grey value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
  uint32_t width, height;
  std::vector<int> columnRed, columnGreen, columnBlue, rowRed, rowGreen, rowBlue;

  Picture(uint32_t w, uint32_t h) : width(w), height(h) {
    const double pi = 3.14159265358979;
    for (uint32_t x = 0; x < w; ++x) {
      double u = double(x) / w;
      columnRed.push_back(int(90 * std::sin(2 * pi * 3 * u)));
      columnGreen.push_back(int(200 * u));
      columnBlue.push_back(int(255 * (0.5 + 0.5 * std::cos(2 * pi * 1.5 * u))));
    }
    for (uint32_t y = 0; y < h; ++y) {
      double v = double(y) / h;
      rowRed.push_back(int(128 + 60 * std::cos(2 * pi * 2 * v)));
      rowGreen.push_back(int(40 * std::sin(2 * pi * 5 * v)));
      rowBlue.push_back(int(256 * (0.3 + 0.7 * v)));
    }
  }

  // Row y of red, green, blue bytes: each channel a column term and a row term, plus noise.
  void Row(uint32_t y, uint32_t& seed, uint8_t* rgb) const {
    for (uint32_t x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      int noise = int(seed >> 28) - 8;
      int r = columnRed[x] + rowRed[y] + noise;
      int g = columnGreen[x] + rowGreen[y] + noise;
      int b = columnBlue[x] * rowBlue[y] / 256 + noise;
      rgb[3 * x] = uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
      rgb[3 * x + 1] = uint8_t(g < 0 ? 0 : g > 255 ? 255 : g);
      rgb[3 * x + 2] = uint8_t(b < 0 ? 0 : b > 255 ? 255 : b);
    }
  }
};

// Black lines of a drawing: two families of diagonals and rings around the centre.
bool DrawingBlack(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  int64_t dx = int64_t(x) - width / 2, dy = int64_t(y) - height / 2;
  return (x + y) % 97 < 3 || (x + 2 * height - y) % 131 < 2 || (dx * dx + dy * dy) / 2048 % 29 == 0;
}

uint8_t Grey(const uint8_t* rgb) {
  return uint8_t((77 * rgb[0] + 150 * rgb[1] + 29 * rgb[2]) >> 8);
}

// Text lines of at most 70 characters.
class PlainText {
 public:
  explicit PlainText(std::FILE* file) : file_(file) {}
  void Number(unsigned value) {
    char text[8];
    int n = std::snprintf(text, sizeof text, "%u", value);
    if (column_ != 0 && column_ + 1 + n > 70) EndLine();
    if (column_ != 0) Put(" ", 1);
    Put(text, n);
  }
  void Digit(bool one) {
    if (column_ == 70) EndLine();
    Put(one ? "1" : "0", 1);
  }
  void EndLine() {
    if (column_ != 0) Put("\n", 1);
    column_ = 0;
  }

 private:
  void Put(const char* text, int n) {
    std::fwrite(text, 1, size_t(n), file_);
    column_ += n;
  }
  std::FILE* file_;
  int column_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: peer_inputs FOLDER KIND WIDTH HEIGHT\n");
    return 2;
  }
  const std::string kind = argv[2];
  const uint32_t width = uint32_t(std::stoul(argv[3])), height = uint32_t(std::stoul(argv[4]));
  struct Kind {
    const char* name;
    const char* extension;
    const char* magic;
  };
  static const Kind kKinds[] = {{"p6", "ppm", "P6"}, {"p5", "pgm", "P5"},    {"p4", "pbm", "P4"},
                                {"raw", "raw", ""},  {"p6-16", "ppm", "P6"}, {"p3", "ppm", "P3"},
                                {"p2", "pgm", "P2"}, {"p1", "pbm", "P1"}};
  const Kind* chosen = nullptr;
  for (const Kind& k : kKinds) {
    if (kind == k.name) chosen = &k;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "peer_inputs: unknown kind %s\n", kind.c_str());
    return 2;
  }
  const std::string path =
      std::string(argv[1]) + "/" + kind + "-" + argv[3] + "x" + argv[4] + "." + chosen->extension;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
  const bool bitmap = kind == "p4" || kind == "p1";
  if (chosen->magic[0] != 0) {
    std::fprintf(file, "%s\n%u %u\n", chosen->magic, width, height);
    if (!bitmap) std::fprintf(file, "%u\n", kind == "p6-16" ? 65535u : 255u);
  }

  Picture picture(width, height);
  std::vector<uint8_t> rgb(size_t(width) * 3), out(size_t(width) * 6);
  PlainText text(file);
  uint32_t seed = 20240601;
  uint64_t greySum = 0;
  for (uint32_t y = 0; y < height; ++y) {
    picture.Row(y, seed, rgb.data());
    if (kind == "p6" || kind == "raw") {
      std::fwrite(rgb.data(), 1, rgb.size(), file);
    } else if (kind == "p5") {
      for (uint32_t x = 0; x < width; ++x)
        greySum += out[x] = Grey(&rgb[3 * x]);
      std::fwrite(out.data(), 1, width, file);
    } else if (kind == "p6-16") {
      // Each 8-bit sample v spread over 16 bits (v * 257), plus low bits of its own.
      for (uint32_t i = 0; i < 3 * width; ++i) {
        uint32_t wide = rgb[i] * 257u ^ (i * 37u & 0x7F);
        out[2 * i] = uint8_t(wide >> 8);
        out[2 * i + 1] = uint8_t(wide);
      }
      std::fwrite(out.data(), 1, size_t(width) * 6, file);
    } else if (kind == "p3" || kind == "p2") {
      for (uint32_t x = 0; x < width; ++x) {
        if (kind == "p2") {
          uint8_t g = Grey(&rgb[3 * x]);
          greySum += g;
          text.Number(g);
        } else {
          for (uint32_t c = 0; c < 3; ++c)
            text.Number(rgb[3 * x + c]);
        }
      }
      text.EndLine();
    } else {
      if (kind == "p4") std::memset(out.data(), 0, (width + 7) / 8);
      for (uint32_t x = 0; x < width; ++x) {
        bool black = DrawingBlack(x, y, width, height);
        if (kind == "p4") {
          out[x / 8] = uint8_t(out[x / 8] | black << (7 - x % 8));
        } else {
          text.Digit(black);
        }
      }
      if (kind == "p4") {
        std::fwrite(out.data(), 1, (width + 7) / 8, file);
      } else {
        text.EndLine();
      }
    }
  }
  bool ok = std::fclose(file) == 0;
  if (!ok) {
    std::perror(path.c_str());
    return 1;
  }
  std::printf("%s", path.c_str());
  if (greySum != 0) std::printf(" %.3f", double(greySum) / (double(width) * height));
  std::printf("\n");
  return 0;
}
