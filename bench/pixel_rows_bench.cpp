// The pixel-row changes of decoding and saving, plain and vector forms, on rows of 8000 pixels.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "image/pixel_rows.h"
#include "image/pixel_rows_forms.h"

namespace {

constexpr uint32_t kWidth = 8000;

std::vector<uint8_t> RandomBytes(size_t n) {
  std::mt19937 random(5);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& byte : bytes)
    byte = static_cast<uint8_t>(random());
  return bytes;
}

// A row of sourceBytes bytes a pixel expanded to 32-bit pixels in place, as a decoder does.
void Expand(benchmark::State& state, ExpandRowFn expand, uint32_t sourceBytes) {
  const std::vector<uint8_t> source = RandomBytes(size_t{kWidth} * sourceBytes);
  std::vector<uint32_t> pixels(kWidth);
  auto* tail = reinterpret_cast<uint8_t*>(pixels.data()) + (4 - sourceBytes) * kWidth;
  for (auto _ : state) {
    std::copy(source.begin(), source.end(), tail);
    expand(tail, pixels.data(), kWidth);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK_CAPTURE(Expand, RgbPlain, RgbToPixelsPlain, 3);
BENCHMARK_CAPTURE(Expand, RgbSse2, RgbToPixelsSse2, 3);
BENCHMARK_CAPTURE(Expand, RgbAvx2, RgbToPixelsAvx2, 3);
BENCHMARK_CAPTURE(Expand, GreyPlain, GreyToPixelsPlain, 1);
BENCHMARK_CAPTURE(Expand, GreySse2, GreyToPixelsSse2, 1);
BENCHMARK_CAPTURE(Expand, GreyAvx2, GreyToPixelsAvx2, 1);

void ExpandBits(benchmark::State& state) {
  const std::vector<uint8_t> bits = RandomBytes(kWidth / 8);
  std::vector<uint32_t> pixels(kWidth);
  for (auto _ : state) {
    BitsToPixels(bits.data(), pixels.data(), kWidth);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(ExpandBits);

// 32-bit pixels to red-first triples, as a P6 save converts them, to grey ones, or to grey
// bytes for P5.
void Pack(benchmark::State& state, PackRowFn pack) {
  const std::vector<uint8_t> pixels = RandomBytes(size_t{kWidth} * 4);
  std::vector<uint8_t> triples(size_t{kWidth} * 3);
  for (auto _ : state) {
    pack(pixels.data(), triples.data(), kWidth, true);
    benchmark::DoNotOptimize(triples.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK_CAPTURE(Pack, TriplesPlain, PixelsToTriplesPlain);
BENCHMARK_CAPTURE(Pack, TriplesSse2, PixelsToTriplesSse2);
BENCHMARK_CAPTURE(Pack, GreyTriplesPlain, PixelsToGreyTriplesPlain);
BENCHMARK_CAPTURE(Pack, TriplesAvx2, PixelsToTriplesAvx2);
BENCHMARK_CAPTURE(Pack, GreyTriplesSse2, PixelsToGreyTriplesSse2);
BENCHMARK_CAPTURE(Pack, GreyTriplesAvx2, PixelsToGreyTriplesAvx2);
BENCHMARK_CAPTURE(Pack, GreyPlain, PixelsToGreyPlain);
BENCHMARK_CAPTURE(Pack, GreySse2, PixelsToGreySse2);
BENCHMARK_CAPTURE(Pack, GreyAvx2, PixelsToGreyAvx2);

// Rows of sourceBytes bytes per pixel or sample to rows of targetBytes.
void Change(benchmark::State& state, ByteRowFn change, uint32_t sourceBytes, uint32_t targetBytes) {
  const std::vector<uint8_t> from = RandomBytes(size_t{kWidth} * sourceBytes);
  std::vector<uint8_t> to(size_t{kWidth} * targetBytes);
  for (auto _ : state) {
    change(from.data(), to.data(), kWidth);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK_CAPTURE(Change, FirstsPlain, FirstOfTriplesPlain, 3, 1);
BENCHMARK_CAPTURE(Change, FirstsSse2, FirstOfTriplesSse2, 3, 1);
BENCHMARK_CAPTURE(Change, FirstsAvx2, FirstOfTriplesAvx2, 3, 1);
BENCHMARK_CAPTURE(Change, SwapPlain, SwapTriplesPlain, 3, 3);
BENCHMARK_CAPTURE(Change, SwapSse2, SwapTriplesSse2, 3, 3);
BENCHMARK_CAPTURE(Change, SwapAvx2, SwapTriplesAvx2, 3, 3);
// The samples of a 16-bit row of maximum 65535 (three per pixel for P6).
BENCHMARK_CAPTURE(Change, WidePlain, WideSamplesToBytesPlain, 2, 1);
BENCHMARK_CAPTURE(Change, WideSse2, WideSamplesToBytesSse2, 2, 1);
BENCHMARK_CAPTURE(Change, WideAvx2, WideSamplesToBytesAvx2, 2, 1);

}  // namespace

BENCHMARK_MAIN();
