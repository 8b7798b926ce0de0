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

using ExpandFn = void (*)(const uint8_t*, uint32_t*, uint32_t);
using PackFn = void (*)(const uint8_t*, uint8_t*, uint32_t, bool);

// A row of sourceBytes bytes a pixel expanded to 32-bit pixels in place, as a decoder does.
void Expand(benchmark::State& state, ExpandFn expand, uint32_t sourceBytes) {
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
BENCHMARK_CAPTURE(Expand, GreyPlain, GreyToPixelsPlain, 1);
BENCHMARK_CAPTURE(Expand, GreySse2, GreyToPixelsSse2, 1);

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

// 32-bit pixels to red-first triples, as a P6 save converts them, or to grey ones for P5.
void Pack(benchmark::State& state, PackFn pack) {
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
BENCHMARK_CAPTURE(Pack, GreyTriplesSse2, PixelsToGreyTriplesSse2);

void Firsts(benchmark::State& state, void (*firsts)(const uint8_t*, uint8_t*, uint32_t)) {
  const std::vector<uint8_t> triples = RandomBytes(size_t{kWidth} * 3);
  std::vector<uint8_t> out(kWidth);
  for (auto _ : state) {
    firsts(triples.data(), out.data(), kWidth);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK_CAPTURE(Firsts, Plain, FirstOfTriplesPlain);
BENCHMARK_CAPTURE(Firsts, Sse2, FirstOfTriplesSse2);

}  // namespace

BENCHMARK_MAIN();
