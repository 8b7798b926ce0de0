#include "pnm/row_decoders.h"

#include "pnm/sample_reader.h"

namespace {

uint32_t Pixel(uint32_t red, uint32_t green, uint32_t blue) {
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

uint32_t Grey(uint32_t value) {
  return 0xFF000000u | value * 0x010101u;
}

// Widens width pixels of channels samples each, sample(i) giving the i-th 8-bit sample.
template <int kChannels, typename Sample>
void Widen(uint32_t* row, uint32_t width, Sample sample) {
  for (uint32_t x = 0; x < width; ++x) {
    row[x] = kChannels == 1 ? Grey(sample(x))
                            : Pixel(sample(3 * x), sample(3 * x + 1), sample(3 * x + 2));
  }
}

template <typename Sample>
void WidenRow(uint32_t* row, int32_t width, int channels, Sample sample) {
  if (channels == 1) {
    Widen<1>(row, static_cast<uint32_t>(width), sample);
  } else {
    Widen<3>(row, static_cast<uint32_t>(width), sample);
  }
}

// Reads bytes of a row in full; a row of no bytes is complete at once.
bool ReadRow(VStream& stream, void* destination, uint32_t bytes) {
  return bytes == 0 || stream.Read(destination, bytes, 1) == 1;
}

}  // namespace

bool DecodeBitmapDigitRow(ByteSource& source, uint32_t* row, int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    uint8_t black;
    if (!ReadBitmapDigit(source, &black)) return false;
    row[x] = kBlackWhite[black];
  }
  return true;
}

bool DecodeAsciiRow(ByteSource& source, uint32_t* row, int32_t width, int channels,
                    const SampleScale& scale) {
  for (int32_t x = 0; x < width; ++x) {
    uint32_t samples[3];
    for (int c = 0; c < channels; ++c) {
      if (!ReadSample(source, &samples[c])) return false;
    }
    row[x] = channels == 1 ? Grey(scale(samples[0]))
                           : Pixel(scale(samples[0]), scale(samples[1]), scale(samples[2]));
  }
  return true;
}

bool DecodePackedBitRow(VStream& stream, uint32_t* row, int32_t width, uint8_t* scratch) {
  uint32_t bytes = (static_cast<uint32_t>(width) + 7) / 8;
  if (!ReadRow(stream, scratch, bytes)) return false;
  for (int32_t x = 0; x < width; ++x) {
    row[x] = kBlackWhite[(scratch[x / 8] >> (7 - x % 8)) & 1];
  }
  return true;
}

bool DecodeBinaryRow(VStream& stream, uint32_t* row, int32_t width, int channels,
                     const SampleScale& scale, uint8_t* scratch) {
  uint32_t samples = static_cast<uint32_t>(width) * static_cast<uint32_t>(channels);
  const bool wide = scale.maximum() > 255;
  const bool plain = scale.maximum() == 255;
  const uint8_t* in;
  if (wide) {
    if (!ReadRow(stream, scratch, 2 * samples)) return false;
    in = scratch;
  } else {
    // The samples go to the end of the row itself: widening from the front never overwrites a
    // sample before it is read.
    uint8_t* tail = reinterpret_cast<uint8_t*>(row) + 4 * static_cast<uint32_t>(width) - samples;
    if (!ReadRow(stream, tail, samples)) return false;
    in = tail;
  }
  if (wide) {
    WidenRow(row, width, channels,
             [in, &scale](uint32_t i) { return scale(uint32_t{in[2 * i]} << 8 | in[2 * i + 1]); });
  } else if (plain) {
    WidenRow(row, width, channels, [in](uint32_t i) { return uint32_t{in[i]}; });
  } else {
    WidenRow(row, width, channels, [in, &scale](uint32_t i) { return scale(in[i]); });
  }
  return true;
}
