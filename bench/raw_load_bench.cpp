// RAW loading and thumbnails through the module, from memory, as a host calls them.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_module.h"
#include "host/host_context.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// The fixed seed gives the same bytes on every run, so timings compare like with like. Bits 16 to
// 23 of the generator are kept because its lowest bits repeat after very short periods.
std::vector<uint8_t> Samples(size_t bytes) {
  std::vector<uint8_t> file(bytes);
  uint32_t seed = 12345;
  for (uint8_t& b : file)
    b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  return file;
}

// A 4000 x 3000 file of the layout loaded with options.
void BM_LoadRaw(benchmark::State& state, int channels, int bits, bool planar, bool bigEndian) {
  pix::RAWLoadDesc options;
  options.width = kWidth;
  options.height = kHeight;
  options.channels = channels;
  options.bitsPerSample = bits;
  options.interleaved = planar ? 0 : 1;
  options.littleEndian = bigEndian ? 0 : 1;
  // Channels times bits is the size of a pixel in bits: rgb8 gives 4000 * 3000 * 24 / 8 =
  // 36,000,000 bytes, rgba16planar 96,000,000. Both fit the 32-bit length given to the host.
  const std::vector<uint8_t> file =
      Samples(static_cast<size_t>(kWidth) * kHeight * static_cast<size_t>(channels * bits) / 8);
  for (auto _ : state) {
    // A new host for each pass keeps one load's state out of the next; its construction and
    // destruction are timed too.
    host::HostContext host;
    host.UseMemoryInput(file.data(), static_cast<uint32_t>(file.size()));
    if (host.Load(TheModule(), "", FormatCode::RAW, &options) != ResultCode::RCOK)
      state.SkipWithError("load");
  }
  // Items are pixels, so layouts with different sample sizes can be compared by pixel rate.
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}
BENCHMARK_CAPTURE(BM_LoadRaw, rgb8, 3, 8, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRaw, grey8, 1, 8, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRaw, rgba8, 4, 8, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRaw, rgb16be, 3, 16, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRaw, rgb8planar, 3, 8, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRaw, rgba16planar, 4, 16, true, false)->Unit(benchmark::kMillisecond);

// The thumbnail of the largest guessed layout (3008 x 1960, four 16-bit channels): only the
// rows the thumbnail takes are read.
void BM_ThumbnailRaw(benchmark::State& state) {
  // Eight bytes a pixel, 47,164,160 in all. No options go with the call, so the layout has to come
  // from the data.
  const std::vector<uint8_t> file = Samples(size_t(3008) * 1960 * 8);
  for (auto _ : state) {
    host::HostContext host;
    host.WantThumbnail(160, 160);
    host.UseMemoryInput(file.data(), static_cast<uint32_t>(file.size()));
    if (host.Thumbnail(TheModule(), "", FormatCode::RAW) != ResultCode::RCOK)
      state.SkipWithError("thumbnail");
  }
  // The rate counts the whole file, including rows the thumbnail skips, so it is not a read speed.
  state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}
BENCHMARK(BM_ThumbnailRaw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
