/*
 * Compares a file's length with the byte size of each tabled resolution under each channel and bit
 * count. An exact match returns from inside the loops; otherwise each miss has left a candidate in
 * an array, which is scanned afterwards for the smallest difference. The two size bounds come from
 * the same size function as the search, so a length outside them takes the square root path
 * instead.
 */
#include "raw/layout_guess.h"

#include <cmath>

#include "core/array.h"

namespace {

struct Resolution {
  int16_t width;
  int16_t height;
};

constexpr Resolution kResolutions[] = {
    {320, 200},   {320, 240},   {512, 384},   {640, 480},   {800, 600},
    {1024, 768},  {1152, 864},  {1280, 768},  {1280, 960},  {1280, 1024},
    {1360, 1020}, {1600, 900},  {1600, 1024}, {1600, 1200}, {1792, 1344},
    {2000, 1312}, {2048, 1536}, {2272, 1704}, {2560, 1920}, {3008, 1960},
};
// The order decides between equal sizes: 307200 bytes fit 640 x 480 with one 8-bit channel and 320
// x 240 with four, and one channel is tried first.
constexpr int32_t kChannels[] = {3, 1, 4};
constexpr int32_t kBits[] = {8, 16};

uint32_t CandidateSize(int32_t channels, int32_t bits, const Resolution& r) {
  return static_cast<uint32_t>(r.width) * static_cast<uint32_t>(r.height) *
         static_cast<uint32_t>(channels * bits / 8);
}

// The smallest and largest lengths the table can give: one 8-bit channel at the first
// resolution, four 16-bit channels at the last.
const uint32_t kSmallest = CandidateSize(1, 8, kResolutions[0]);
// The index 19 here and the bound 20 in the search both follow the table's length.
const uint32_t kLargest = CandidateSize(4, 16, kResolutions[19]);

}  // namespace

void GuessRawLayout(uint32_t fileLength, int32_t* width, int32_t* height, pix::RAWDesc* layout) {
  if (layout == nullptr || fileLength == 0) return;
  // The root is cut to a whole number, so 63999 bytes give 252 x 252.
  if (fileLength < kSmallest || fileLength > kLargest) {
    *width = *height = static_cast<int32_t>(std::sqrt(static_cast<double>(fileLength)));
    return;
  }
  core::array<pix::Diff> candidates;
  for (int32_t channels : kChannels) {
    for (int32_t bits : kBits) {
      for (int32_t i = 0; i < 20; ++i) {
        uint32_t size = CandidateSize(channels, bits, kResolutions[i]);
        if (size == fileLength) {
          layout->channels = channels;
          layout->bitsPerSample = bits;
          *width = kResolutions[i].width;
          *height = kResolutions[i].height;
          return;
        }
        // The smaller is taken from the larger because an unsigned difference would wrap.
        uint32_t difference = size > fileLength ? size - fileLength : fileLength - size;
        candidates.append(pix::Diff{difference, channels, bits, i});
      }
    }
  }
  uint32_t nearest = 0;
  for (uint32_t i = 1; i < candidates.count; ++i) {
    // Strictly less, so the earliest candidate wins a tie.
    if (candidates.at(i).difference < candidates.at(nearest).difference) nearest = i;
  }
  const pix::Diff& kept = candidates.at(nearest);
  layout->channels = kept.channels;
  layout->bitsPerSample = kept.bitsPerSample;
  *width = kResolutions[kept.tableIndex].width;
  *height = kResolutions[kept.tableIndex].height;
}
