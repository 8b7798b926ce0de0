/*
 * Describes each Netpbm variant by one constant row and finds that row by magic digit, or by
 * format and encoding. Each row points to small adapters that unpack a RowInput into the arguments
 * of its row decoder, so callers decode through the pointers without a switch on the variant. The
 * colour tables and signature patterns are constants too, and the patterns take their digits from
 * the same rows, so the two cannot disagree. Results point into this static data: callers may keep
 * them and release nothing.
 */
#include "pnm/pnm_kind.h"

#include "image/colours.h"

namespace {

// The colours compact rows index: the bitmap pair (zeros beyond), the grey ramp, and none.
struct CompactTables {
  ColourTable bitmap = {kBitmapPixels[0], kBitmapPixels[1]};
  ColourTable greyRamp = {};
  ColourTable none = {};
  constexpr CompactTables() {
    // The product copies i into red, green and blue: 0x80 gives 0xFF808080.
    for (uint32_t i = 0; i < 256; ++i)
      greyRamp[i] = 0xFF000000u | i * 0x010101u;
  }
};

constexpr CompactTables kTables;

// The row decoders of each raster form over the image's input.
bool BitmapDigits(const RowInput& in, uint32_t* row) {
  // in.text is set only for the ASCII variants, and only once RasterDecoder::Prepare has run.
  return DecodeBitmapDigitRow(*in.text, row, in.width);
}
bool CompactBitmapDigits(const RowInput& in, uint8_t* row) {
  return DecodeCompactBitmapDigitRow(*in.text, row, in.width);
}
bool AsciiSamples(const RowInput& in, uint32_t* row) {
  return DecodeAsciiRow(*in.text, row, in.width, in.channels, *in.scale);
}
bool CompactAsciiSamples(const RowInput& in, uint8_t* row) {
  return DecodeCompactAsciiRow(*in.text, row, in.width, in.channels, *in.scale);
}
bool PackedBits(const RowInput& in, uint32_t* row) {
  return DecodePackedBitRow(*in.stream, row, in.width, in.scratch);
}
bool CompactPackedBits(const RowInput& in, uint8_t* row) {
  // The packed bits are themselves indices into the colour table, so they land in row without
  // scratch.
  return DecodeCompactPackedBitRow(*in.stream, row, in.width);
}
bool BinarySamples(const RowInput& in, uint32_t* row) {
  // Scratch is needed only for maxima above 255, the case in which RasterDecoder::Prepare obtains
  // it.
  return DecodeBinaryRow(*in.stream, row, in.width, in.channels, *in.scale, in.scratch);
}
bool CompactBinarySamples(const RowInput& in, uint8_t* row) {
  return DecodeCompactBinaryRow(*in.stream, row, in.width, in.channels, *in.scale, in.scratch);
}

constexpr const char kBitmap[] = "Portable Bitmap";
constexpr const char kGraymap[] = "Portable Graymap";
constexpr const char kPixmap[] = "Portable Pixelmap";

// clang-format off
constexpr PnmKind kKinds[] = {
    {'1', FormatCode::PBM, 1, true, true, kBitmap, 1, 1,
     BitmapDigits, CompactBitmapDigits, 8, &kTables.bitmap, 8, WriteBitmapDigitRow, nullptr},
    {'2', FormatCode::PGM, 1, true, false, kGraymap, 8, 16,
     AsciiSamples, CompactAsciiSamples, 8, &kTables.greyRamp, 24, WriteGreyTextRow, WriteByteTextRow},
    {'3', FormatCode::PPM, 3, true, false, kPixmap, 24, 48,
     AsciiSamples, CompactAsciiSamples, 24, &kTables.none, 24, WriteColourTextRow, nullptr},
    {'4', FormatCode::PBM, 1, false, true, kBitmap, 1, 1,
     PackedBits, CompactPackedBits, 1, &kTables.bitmap, 1, WritePackedBitRow, nullptr},
    {'5', FormatCode::PGM, 1, false, false, kGraymap, 8, 16,
     BinarySamples, CompactBinarySamples, 8, &kTables.greyRamp, 24, WriteGreyBinaryRow,
     WriteByteBinaryRow},
    {'6', FormatCode::PPM, 3, false, false, kPixmap, 24, 48,
     BinarySamples, CompactBinarySamples, 24, &kTables.none, 24, WriteColourBinaryRow, nullptr},
};
// clang-format on

constexpr const PnmKind* KindOf(FormatCode format, bool binary) {
  for (const PnmKind& kind : kKinds) {
    // ascii and binary are opposites: PGM with binary false finds '2', with true '5'.
    if (kind.format == format && kind.ascii != binary) return &kind;
  }
  return nullptr;
}

// "P{a,b}": the ASCII and the binary magic digit of a format.
struct Pattern {
  FormatCode format;
  // Six characters, such as P{2,5}, and the closing zero.
  char text[7];
};

constexpr Pattern MakePattern(FormatCode format) {
  // A format absent from kKinds would make KindOf null here, which stops the build, since constant
  // evaluation cannot dereference it.
  return {format,
          {'P', '{', static_cast<char>(KindOf(format, false)->magic), ',',
           static_cast<char>(KindOf(format, true)->magic), '}', '\0'}};
}

constexpr Pattern kPatterns[] = {MakePattern(FormatCode::PBM), MakePattern(FormatCode::PGM),
                                 MakePattern(FormatCode::PPM)};

}  // namespace

const PnmKind* FindPnmKind(uint8_t magic) {
  for (const PnmKind& kind : kKinds) {
    if (kind.magic == magic) return &kind;
  }
  return nullptr;
}

const PnmKind* FindPnmKind(FormatCode format, bool binary) {
  return KindOf(format, binary);
}

const char* PatternOf(FormatCode format) {
  for (const Pattern& pattern : kPatterns) {
    if (pattern.format == format) return pattern.text;
  }
  return nullptr;
}
