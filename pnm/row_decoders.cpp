#include "pnm/row_decoders.h"

#include <algorithm>

#include "image/colours.h"
#include "image/pixel_rows.h"
#include "pnm/sample_reader.h"

namespace {

// Where the decoders put a pixel, given its 8-bit red, green and blue (equal for grey).
struct FullPixel {
  uint32_t* row;
  void operator()(uint32_t x, uint32_t r, uint32_t g, uint32_t b) const {
    row[x] = 0xFF000000u | r << 16 | g << 8 | b;
  }
};

struct CompactGrey {
  uint8_t* row;
  void operator()(uint32_t x, uint32_t v, uint32_t, uint32_t) const {
    row[x] = static_cast<uint8_t>(v);
  }
};

struct CompactColour {
  uint8_t* row;
  void operator()(uint32_t x, uint32_t r, uint32_t g, uint32_t b) const {
    row[3 * x] = static_cast<uint8_t>(b);
    row[3 * x + 1] = static_cast<uint8_t>(g);
    row[3 * x + 2] = static_cast<uint8_t>(r);
  }
};

// Reads bytes of a row in full; a row of no bytes is complete at once.
bool ReadRow(VStream& stream, void* destination, uint32_t bytes) {
  return bytes == 0 || stream.Read(destination, bytes, 1) == 1;
}

// The digits are read a run of pixels at a time; when one fails, the pixels before it are
// stored all the same, as reading pixel after pixel would have stored them.
template <typename Store>
bool StoreBitmapDigits(ByteSource& source, int32_t width, Store store) {
  constexpr uint32_t kRun = 256;
  uint8_t black[kRun];
  const auto pixels = static_cast<uint32_t>(width);
  for (uint32_t x = 0; x < pixels; x += kRun) {
    const uint32_t run = std::min(kRun, pixels - x);
    const uint32_t read = ReadBitmapDigits(source, black, run);
    for (uint32_t i = 0; i < read; ++i)
      store(x + i, black[i]);
    if (read != run) return false;
  }
  return true;
}

// The samples are read a run of pixels at a time; when one fails, the pixels before it are
// stored all the same, as reading pixel after pixel would have stored them.
template <typename Store>
bool ReadAsciiSamples(ByteSource& source, int32_t width, int channels, const SampleScale& scale,
                      Store store) {
  constexpr uint32_t kRun = 64;
  uint32_t s[3 * kRun];
  const auto pixels = static_cast<uint32_t>(width);
  const auto perPixel = static_cast<uint32_t>(channels);
  for (uint32_t x = 0; x < pixels; x += kRun) {
    const uint32_t run = std::min(kRun, pixels - x);
    const uint32_t read = ReadSamples(source, s, run * perPixel);
    const uint32_t whole = read / perPixel;
    for (uint32_t i = 0; i < whole; ++i) {
      if (channels == 1) {
        uint32_t v = scale(s[i]);
        store(x + i, v, v, v);
      } else {
        store(x + i, scale(s[3 * i]), scale(s[3 * i + 1]), scale(s[3 * i + 2]));
      }
    }
    if (read != run * perPixel) return false;
  }
  return true;
}

// Hands every pixel of the samples to store, sample(i) giving the i-th 8-bit sample. Pixels go
// in order from the front, each one's samples read before it is stored.
template <int kChannels, typename Sample, typename Store>
void StorePixels(uint32_t width, Sample sample, Store store) {
  for (uint32_t x = 0; x < width; ++x) {
    if (kChannels == 1) {
      uint32_t v = sample(x);
      store(x, v, v, v);
    } else {
      uint32_t r = sample(3 * x), g = sample(3 * x + 1), b = sample(3 * x + 2);
      store(x, r, g, b);
    }
  }
}

template <int kChannels, typename Store>
void StoreSamples(const uint8_t* in, bool wide, const SampleScale& scale, uint32_t width,
                  Store store) {
  if (wide) {
    StorePixels<kChannels>(
        width, [in, &scale](uint32_t i) { return scale(uint32_t{in[2 * i]} << 8 | in[2 * i + 1]); },
        store);
  } else if (scale.maximum() == 255) {
    StorePixels<kChannels>(
        width, [in](uint32_t i) { return uint32_t{in[i]}; }, store);
  } else {
    StorePixels<kChannels>(
        width, [in, &scale](uint32_t i) { return scale(in[i]); }, store);
  }
}

// Binary samples land at landing (one byte each) or, two bytes each, in scratch; then every
// pixel goes to store.
template <typename Store>
bool ReadBinarySamples(VStream& stream, int32_t width, int channels, const SampleScale& scale,
                       uint8_t* landing, uint8_t* scratch, Store store) {
  uint32_t samples = static_cast<uint32_t>(width) * static_cast<uint32_t>(channels);
  const bool wide = scale.maximum() > 255;
  uint8_t* in = wide ? scratch : landing;
  if (!ReadRow(stream, in, wide ? 2 * samples : samples)) return false;
  if (channels == 1) {
    StoreSamples<1>(in, wide, scale, static_cast<uint32_t>(width), store);
  } else {
    StoreSamples<3>(in, wide, scale, static_cast<uint32_t>(width), store);
  }
  return true;
}

}  // namespace

bool DecodeBitmapDigitRow(ByteSource& source, uint32_t* row, int32_t width) {
  return StoreBitmapDigits(source, width,
                           [row](uint32_t x, uint8_t black) { row[x] = kBitmapPixels[black]; });
}

bool DecodeCompactBitmapDigitRow(ByteSource& source, uint8_t* row, int32_t width) {
  return StoreBitmapDigits(source, width, [row](uint32_t x, uint8_t black) { row[x] = black; });
}

bool DecodeAsciiRow(ByteSource& source, uint32_t* row, int32_t width, int channels,
                    const SampleScale& scale) {
  return ReadAsciiSamples(source, width, channels, scale, FullPixel{row});
}

bool DecodeCompactAsciiRow(ByteSource& source, uint8_t* row, int32_t width, int channels,
                           const SampleScale& scale) {
  if (channels == 1) return ReadAsciiSamples(source, width, 1, scale, CompactGrey{row});
  return ReadAsciiSamples(source, width, 3, scale, CompactColour{row});
}

bool DecodePackedBitRow(VStream& stream, uint32_t* row, int32_t width, uint8_t* scratch) {
  if (!ReadRow(stream, scratch, (static_cast<uint32_t>(width) + 7) / 8)) return false;
  BitsToPixels(scratch, row, static_cast<uint32_t>(width));
  return true;
}

bool DecodeCompactPackedBitRow(VStream& stream, uint8_t* row, int32_t width) {
  return ReadRow(stream, row, (static_cast<uint32_t>(width) + 7) / 8);
}

bool DecodeBinaryRow(VStream& stream, uint32_t* row, int32_t width, int channels,
                     const SampleScale& scale, uint8_t* scratch) {
  // One-byte samples go to the end of the row itself: widening from the front never
  // overwrites a sample before it is read.
  const auto pixels = static_cast<uint32_t>(width);
  uint32_t samples = pixels * static_cast<uint32_t>(channels);
  uint8_t* tail = reinterpret_cast<uint8_t*>(row) + 4 * pixels - samples;
  if (scale.maximum() == 255) {
    // The common maximum: the samples are the pixels' bytes as they stand.
    if (!ReadRow(stream, tail, samples)) return false;
  } else if (scale.maximum() == 65535) {
    // The common 16-bit maximum, whose scale is a division a whole row at a time.
    if (!ReadRow(stream, scratch, 2 * samples)) return false;
    WideSamplesToBytes(scratch, tail, samples);
  } else {
    return ReadBinarySamples(stream, width, channels, scale, tail, scratch, FullPixel{row});
  }
  BytesToPixels(tail, row, pixels, channels);
  return true;
}

void BytesToPixels(const uint8_t* samples, uint32_t* row, uint32_t width, int channels) {
  if (channels == 1) {
    GreyToPixels(samples, row, width);
  } else {
    RgbToPixels(samples, row, width);
  }
}

bool DecodeCompactBinaryRow(VStream& stream, uint8_t* row, int32_t width, int channels,
                            const SampleScale& scale, uint8_t* scratch) {
  if (channels == 1) {
    return ReadBinarySamples(stream, width, 1, scale, row, scratch, CompactGrey{row});
  }
  return ReadBinarySamples(stream, width, 3, scale, row, scratch, CompactColour{row});
}
