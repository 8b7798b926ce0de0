// Netpbm decoding: each row decoder over a memory stream, and whole loads through the module.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_module.h"
#include "core/vmem_stream.h"
#include "host/host_context.h"
#include "pnm/raster_decoder.h"

namespace {

constexpr int kWidth = 8000;

// A Netpbm file of the magic, width and height with varied samples.
std::vector<uint8_t> MakeFile(char magic, int width, int height) {
  std::string header = std::string("P") + magic + "\n" + std::to_string(width) + " " +
                       std::to_string(height) + "\n" +
                       (magic == '1' || magic == '4' ? "" : "255\n");
  std::vector<uint8_t> bytes(header.begin(), header.end());
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
  for (int y = 0; y < height; ++y) {
    switch (magic) {
      case '4':
        for (int i = 0; i < (width + 7) / 8; ++i)
          bytes.push_back(uint8_t(next()));
        break;
      case '5':
        for (int x = 0; x < width; ++x)
          bytes.push_back(uint8_t(next()));
        break;
      case '6':
        for (int x = 0; x < 3 * width; ++x)
          bytes.push_back(uint8_t(next()));
        break;
      case '3':
      case '2':
        for (int x = 0; x < width * (magic == '3' ? 3 : 1); ++x) {
          std::string sample = std::to_string(next() % 256) + " ";
          bytes.insert(bytes.end(), sample.begin(), sample.end());
        }
        bytes.push_back('\n');
        break;
      default:
        for (int x = 0; x < width; ++x)
          bytes.push_back(next() & 1 ? '1' : '0');
        bytes.push_back('\n');
    }
  }
  return bytes;
}

// Rows of one variant decoded over and over from a memory stream of 64 rows.
void BM_DecodeRows(benchmark::State& state, char magic) {
  const int rows = 64;
  std::vector<uint8_t> file = MakeFile(magic, kWidth, rows);
  std::vector<uint32_t> row(kWidth);
  for (auto _ : state) {
    VMemStream stream(file.data(), static_cast<uint32_t>(file.size()));
    PnmHeader header;
    ReadPnmHeader(stream, &header);
    RasterDecoder decoder(stream, header);
    decoder.Prepare();
    for (int y = 0; y < rows; ++y)
      decoder.DecodeRow(row.data());
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(state.iterations() * rows * kWidth);
  state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}
BENCHMARK_CAPTURE(BM_DecodeRows, P1, '1');
BENCHMARK_CAPTURE(BM_DecodeRows, P2, '2');
BENCHMARK_CAPTURE(BM_DecodeRows, P3, '3');
BENCHMARK_CAPTURE(BM_DecodeRows, P4, '4');
BENCHMARK_CAPTURE(BM_DecodeRows, P5, '5');
BENCHMARK_CAPTURE(BM_DecodeRows, P6, '6');

// A whole 8000 x 6000 P6 loaded from memory through the module, as a host does.
void BM_LoadP6(benchmark::State& state) {
  static const std::vector<uint8_t> file = MakeFile('6', kWidth, 6000);
  for (auto _ : state) {
    host::HostContext host;
    host.UseMemoryInput(file.data(), static_cast<uint32_t>(file.size()));
    if (host.Load(TheModule(), "", FormatCode::PPM) != ResultCode::RCOK)
      state.SkipWithError("load");
  }
  state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}
BENCHMARK(BM_LoadP6)->Unit(benchmark::kMillisecond);

// A whole 8000 x 6000 P5 or P6 loaded from a file through the module: the file's reads and the
// widening of its rows, into pixels the host keeps from one load to the next. The file is
// written once into a memory file system where there is one, so that no disk is timed.
void BM_LoadFile(benchmark::State& state, char magic) {
  const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
  const std::string path = (folder / ("vorm-bench-load.p" + std::string(1, magic))).string();
  {
    const std::vector<uint8_t> file = MakeFile(magic, kWidth, 6000);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  host::HostContext host;
  for (auto _ : state) {
    if (host.Load(TheModule(), path, magic == '5' ? FormatCode::PGM : FormatCode::PPM) !=
        ResultCode::RCOK)
      state.SkipWithError("load");
    host.ClearImages();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_LoadFile, P5, '5')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFile, P6, '6')->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
