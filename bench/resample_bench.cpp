// The resampling paths on one long row, and the thumbnail scaler taking a large picture.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "host/host_context.h"
#include "thumbnail/resample_row.h"
#include "thumbnail/thumb_scaler.h"

namespace {

using ResampleFn = void (*)(const uint32_t*, int32_t, uint32_t*, int32_t);

// An 8000-pixel row into 160 pixels (a whole ratio: every fraction is 0), and into 153.
void NarrowRow(benchmark::State& state, ResampleFn resample) {
  const auto width = static_cast<int32_t>(state.range(0));
  std::mt19937 random(1);
  std::vector<uint32_t> source(8000);
  for (uint32_t& pixel : source)
    pixel = static_cast<uint32_t>(random());
  std::vector<uint32_t> out(static_cast<size_t>(width));
  for (auto _ : state) {
    resample(source.data(), 8000, out.data(), width);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width);
}

BENCHMARK_CAPTURE(NarrowRow, Plain, ResamplePlain)->Arg(160)->Arg(153);
BENCHMARK_CAPTURE(NarrowRow, PackedModel, ResamplePackedModel)->Arg(160)->Arg(153);
BENCHMARK_CAPTURE(NarrowRow, PackedSse2, ResamplePackedSse2)->Arg(160)->Arg(153);

// 6000 rows of 8000 pixels (24 bits) offered to a scaler with a 160 x 120 box, as a decoder
// offers them; the rows themselves are not decoded here.
void ScaleLargePicture(benchmark::State& state) {
  host::HostContext host;
  host::HostContext::Current serving(&host);
  std::mt19937 random(2);
  std::vector<uint8_t> row(3 * 8000);
  for (uint8_t& byte : row)
    byte = static_cast<uint8_t>(random());
  for (auto _ : state) {
    ThumbScaler scaler(PixelCallbacksOf(host.context), 160, 120, 8000, 6000, 24, false, nullptr);
    for (int32_t y = 0; y < 6000; ++y) {
      if (scaler.WantRow()) scaler.PushRow(row.data());
    }
    benchmark::DoNotOptimize(scaler.Finish().get());
  }
  state.SetItemsProcessed(state.iterations() * 6000);
}

BENCHMARK(ScaleLargePicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
