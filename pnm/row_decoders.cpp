#include "pnm/row_decoders.h"

#include <algorithm>
#include <optional>

#include "core/byte_counts.h"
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

// Reads width pixels of kPerPixel text values each, a run of pixels at a time by readValues,
// and hands each pixel's values to store. When a value fails, the pixels before it are stored
// all the same, as reading pixel after pixel would have stored them.
template <uint32_t kRun, uint32_t kPerPixel, typename Value, typename ReadValues, typename Store>
bool ReadTextPixels(ByteSource& source, int32_t width, ReadValues readValues, Store store) {
  Value values[kRun * kPerPixel];
  const auto pixels = static_cast<uint32_t>(width);
  for (uint32_t x = 0; x < pixels; x += kRun) {
    const uint32_t run = std::min(kRun, pixels - x);
    const uint32_t read = readValues(source, values, run * kPerPixel);
    for (uint32_t i = 0; i < read / kPerPixel; ++i)
      store(x + i, values + kPerPixel * i);
    if (read != run * kPerPixel) return false;
  }
  return true;
}

// P1 digits to store(x, black).
template <typename Store>
bool StoreBitmapDigits(const RowInput& in, Store store) {
  return ReadTextPixels<256, 1, uint8_t>(
      *in.text, in.width,
      [](ByteSource& source, uint8_t* black, uint32_t count) {
        return ReadBitmapDigits(source, black, count);
      },
      [store](uint32_t x, const uint8_t* black) { store(x, *black); });
}

// P2 and P3 samples to store(x, r, g, b), scaled to 8 bits.
template <uint32_t kChannels, typename Store>
bool ReadAsciiSamples(const RowInput& in, Store store) {
  const SampleScale& scale = *in.scale;
  return ReadTextPixels<64, kChannels, uint32_t>(
      *in.text, in.width,
      [](ByteSource& source, uint32_t* samples, uint32_t count) {
        return ReadSamples(source, samples, count);
      },
      [&scale, store](uint32_t x, const uint32_t* s) {
        if (kChannels == 1) {
          const uint32_t v = scale(s[0]);
          store(x, v, v, v);
        } else {
          store(x, scale(s[0]), scale(s[1]), scale(s[2]));
        }
      });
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

// The one-byte samples of a P5 (channels 1) or P6 (channels 3) row of maximum 255, already read,
// to width pixels; samples is a buffer of its own or the end of the row, as it is read below.
void BytesToPixels(const uint8_t* samples, uint32_t* row, uint32_t width, int channels) {
  if (channels == 1) {
    GreyToPixels(samples, row, width);
  } else {
    RgbToPixels(samples, row, width);
  }
}

// Binary samples land at landing (one byte each) or, two bytes each, in scratch; then every
// pixel goes to store.
template <typename Store>
bool ReadBinarySamples(const RowInput& in, uint8_t* landing, Store store) {
  const auto pixels = static_cast<uint32_t>(in.width);
  const uint32_t samples = pixels * static_cast<uint32_t>(in.channels);
  const bool wide = in.scale->maximum() > 255;
  uint8_t* bytes = wide ? in.scratch : landing;
  if (!ReadRow(*in.stream, bytes, wide ? 2 * samples : samples)) return false;
  if (in.channels == 1) {
    StoreSamples<1>(bytes, wide, *in.scale, pixels, store);
  } else {
    StoreSamples<3>(bytes, wide, *in.scale, pixels, store);
  }
  return true;
}

// Reads a P4 row of packed bits into bits; false on missing data.
bool ReadPackedBits(const RowInput& in, uint8_t* bits) {
  const std::optional<uint32_t> bytes = core::PackedRowBytes(in.width, 1);
  return bytes && ReadRow(*in.stream, bits, *bytes);
}

}  // namespace

bool DecodeBitmapDigitRow(const RowInput& in, uint32_t* row) {
  return StoreBitmapDigits(in, [row](uint32_t x, uint8_t black) { row[x] = kBitmapPixels[black]; });
}

bool DecodeCompactBitmapDigitRow(const RowInput& in, uint8_t* row) {
  return StoreBitmapDigits(in, [row](uint32_t x, uint8_t black) { row[x] = black; });
}

bool DecodeAsciiRow(const RowInput& in, uint32_t* row) {
  if (in.channels == 1) return ReadAsciiSamples<1>(in, FullPixel{row});
  return ReadAsciiSamples<3>(in, FullPixel{row});
}

bool DecodeCompactAsciiRow(const RowInput& in, uint8_t* row) {
  if (in.channels == 1) return ReadAsciiSamples<1>(in, CompactGrey{row});
  return ReadAsciiSamples<3>(in, CompactColour{row});
}

bool DecodePackedBitRow(const RowInput& in, uint32_t* row) {
  if (!ReadPackedBits(in, in.scratch)) return false;
  BitsToPixels(in.scratch, row, static_cast<uint32_t>(in.width));
  return true;
}

bool DecodeCompactPackedBitRow(const RowInput& in, uint8_t* row) {
  return ReadPackedBits(in, row);
}

bool DecodeBinaryRow(const RowInput& in, uint32_t* row) {
  const auto pixels = static_cast<uint32_t>(in.width);
  if (in.block != nullptr) {
    const uint8_t* stored = in.block->Next();
    if (stored == nullptr) return false;
    BytesToPixels(stored, row, pixels, in.channels);
    return true;
  }
  // One-byte samples go to the end of the row itself: widening from the front never
  // overwrites a sample before it is read.
  const uint32_t samples = pixels * static_cast<uint32_t>(in.channels);
  uint8_t* tail = reinterpret_cast<uint8_t*>(row) + 4 * pixels - samples;
  if (in.scale->maximum() == 255) {
    // The common maximum: the samples are the pixels' bytes as they stand.
    if (!ReadRow(*in.stream, tail, samples)) return false;
  } else if (in.scale->maximum() == 65535) {
    // The common 16-bit maximum, whose scale is a division a whole row at a time.
    if (!ReadRow(*in.stream, in.scratch, 2 * samples)) return false;
    WideSamplesToBytes(in.scratch, tail, samples);
  } else {
    return ReadBinarySamples(in, tail, FullPixel{row});
  }
  BytesToPixels(tail, row, pixels, in.channels);
  return true;
}

bool DecodeCompactBinaryRow(const RowInput& in, uint8_t* row) {
  if (in.channels == 1) return ReadBinarySamples(in, row, CompactGrey{row});
  return ReadBinarySamples(in, row, CompactColour{row});
}
