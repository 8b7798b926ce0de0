// Saving: the colour tree, both dithering paths, the row conversion of a P6 save, and whole
// saves through the module.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/bench_module.h"
#include "host/host_context.h"
#include "image/row_converter.h"
#include "quantize/color_tree.h"
#include "quantize/dither_indexed.h"
#include "quantize/dither_true_color.h"
#include "quantize/palette_mapping.h"

namespace {

constexpr uint32_t kWidth = 1024, kHeight = 768;

// Pixels of a photograph-like picture: smooth gradients with a little noise, blue first, 3 or
// 4 bytes each.
std::vector<uint8_t> PhotoPixels(uint32_t width, uint32_t height, uint32_t pixelBytes) {
  std::vector<uint8_t> pixels;
  pixels.reserve(size_t{width} * height * pixelBytes);
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      seed = seed * 1103515245 + 12345;
      uint32_t noise = seed >> 28;
      pixels.push_back(static_cast<uint8_t>(x * 255 / width + noise));
      pixels.push_back(static_cast<uint8_t>(y * 255 / height + noise));
      pixels.push_back(static_cast<uint8_t>((x + y) * 127 / (width + height) + (x * y) % 97));
      if (pixelBytes == 4) pixels.push_back(255);
    }
  }
  return pixels;
}

// A tree over a picture, with its target and palette.
struct TreeSetup {
  explicit TreeSetup(uint32_t pixelBytes)
      : pixels(PhotoPixels(kWidth, kHeight, pixelBytes)), target(size_t{kWidth} * kHeight) {
    image.source = pixels.data();
    image.sourceStride = kWidth * pixelBytes;
    image.pixelBytes = pixelBytes;
    image.width = kWidth;
    image.height = kHeight;
    image.target = target.data();
    image.targetStride = kWidth;
    image.palette = palette;
  }
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> target;
  uint8_t palette[256][4] = {};
  TreeImage image;
};

// Filing and shrinking a 1024 x 768 picture at a tree depth of the argument, then mapping it
// without dithering.
void BM_ColorTree(benchmark::State& state) {
  TreeSetup setup(3);
  for (auto _ : state) {
    ColorTree tree(setup.image, nullptr, 0);
    tree.Begin(2, static_cast<int32_t>(state.range(0)));
    tree.AddPixels();
    tree.Shrink(2);
    MapToPalette(tree, 2, false, true);
    benchmark::DoNotOptimize(setup.target.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ColorTree)->Arg(8)->Arg(4)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole reduction to dithered black and white of a 32-bit picture of the arguments' size,
// as a save to PBM runs it: filing, shrinking, the palette and the diffusion. Small pictures
// show what it costs whatever the size.
void BM_Reduction(benchmark::State& state) {
  const auto width = static_cast<uint32_t>(state.range(0));
  const auto height = static_cast<uint32_t>(state.range(1));
  std::vector<uint8_t> pixels = PhotoPixels(width, height, 4);
  std::vector<uint8_t> target(size_t{width} * height);
  uint8_t palette[256][4] = {};
  TreeImage image;
  image.source = pixels.data();
  image.sourceStride = width * 4;
  image.pixelBytes = 4;
  image.width = width;
  image.height = height;
  image.target = target.data();
  image.targetStride = width;
  image.palette = palette;
  for (auto _ : state) {
    ColorTree tree(image, nullptr, 0);
    tree.Begin(2, 8);
    if (tree.AddPixels() != ColorTree::Outcome::kDone ||
        tree.Shrink(2) != ColorTree::Outcome::kDone) {
      state.SkipWithError("reduction");
    }
    MapToPalette(tree, 2, true, true);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_Reduction)
    ->Args({160, 120})
    ->Args({640, 480})
    ->Args({2000, 1500})
    ->Unit(benchmark::kMillisecond);

// Error diffusion of a 1024 x 768 picture through a tree built once.
void BM_DitherTrueColor(benchmark::State& state) {
  TreeSetup setup(4);
  ColorTree tree(setup.image, nullptr, 0);
  tree.Begin(2, 8);
  tree.AddPixels();
  tree.Shrink(2);
  MapToPalette(tree, 2, false, true);
  for (auto _ : state) {
    DitherTrueColor(tree);
    benchmark::DoNotOptimize(setup.target.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DitherTrueColor)->Unit(benchmark::kMillisecond);

// Error diffusion of a 1024 x 768 grey 8-bit picture to black and white.
void BM_DitherIndexed(benchmark::State& state) {
  std::vector<uint8_t> pixels = PhotoPixels(kWidth / 4, kHeight, 4);  // kWidth bytes a row
  std::vector<uint8_t> target(size_t{kWidth} * kHeight);
  uint8_t grey[256][4];
  for (int i = 0; i < 256; ++i)
    grey[i][0] = grey[i][1] = grey[i][2] = grey[i][3] = static_cast<uint8_t>(i);
  static const uint8_t kWhiteThenBlack[2][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}};
  DitherTarget to;
  to.buffer = target.data();
  to.entries = kWhiteThenBlack;
  to.entryCount = 2;
  to.padRows = true;
  for (auto _ : state) {
    DitherIndexed(to, pixels.data(), kWidth, kHeight, grey, 8, true);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DitherIndexed)->Unit(benchmark::kMillisecond);

// The rows of a P6 save: 32-bit pixels to red-first 24-bit rows.
void BM_ConvertRowsForP6(benchmark::State& state) {
  std::vector<uint8_t> pixels = PhotoPixels(kWidth, kHeight, 4);
  RowSource source;
  source.rows = pixels.data();
  source.width = kWidth;
  source.rowCount = kHeight;
  source.depth = 32;
  source.stride = kWidth * 4;
  source.swapRedBlue = true;
  RowConverter converter;
  converter.Prepare(source, 24);
  for (auto _ : state) {
    for (uint32_t y = 0; y < kHeight; ++y)
      benchmark::DoNotOptimize(converter.Convert(static_cast<int32_t>(y)));
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_ConvertRowsForP6)->Unit(benchmark::kMillisecond);

// A whole save through the module to memory: a 32-bit image of 8000 x 6000 as a binary P6
// (format PPM), or one of 1024 x 768 reduced to a dithered P4 (format PBM).
void BM_Save(benchmark::State& state, FormatCode format) {
  const bool large = format == FormatCode::PPM;
  const uint32_t width = large ? 8000 : kWidth, height = large ? 6000 : kHeight;
  const std::vector<uint8_t> pixels = PhotoPixels(width, height, 4);
  pix::PPMSave options(format);
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<host::HostContext>();
    host->UseMemoryOutput(true);
    Image* image = host->AddImage(std::make_unique<Image>(
        pixels.data(), static_cast<int32_t>(width), static_cast<int32_t>(height), false));
    image->ownsPixels = 0;  // the pixels stay this program's
    state.ResumeTiming();
    if (host->Save(TheModule(), "", &options) != ResultCode::RCOK) state.SkipWithError("save");
    state.PauseTiming();
    written += host->outputSize();
    host.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(written);
}
BENCHMARK_CAPTURE(BM_Save, P6, FormatCode::PPM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, P4, FormatCode::PBM)->Unit(benchmark::kMillisecond);

// A 32-bit image of 8000 x 6000 saved through the module to a file that keeps nothing, as a
// binary P6 (format PPM) or P5 (format PGM): the rows' conversion and the file's writes.
void BM_SaveToFile(benchmark::State& state, FormatCode format) {
  const std::vector<uint8_t> pixels = PhotoPixels(8000, 6000, 4);
  pix::PPMSave options(format);
  host::HostContext host;
  Image* image = host.AddImage(std::make_unique<Image>(pixels.data(), 8000, 6000, false));
  image->ownsPixels = 0;  // the pixels stay this program's
  for (auto _ : state) {
    if (host.Save(TheModule(), "/dev/null", &options) != ResultCode::RCOK)
      state.SkipWithError("save");
  }
  state.SetItemsProcessed(state.iterations() * 8000 * 6000);
}
BENCHMARK_CAPTURE(BM_SaveToFile, P6, FormatCode::PPM)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveToFile, P5, FormatCode::PGM)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
