/*
 * Keeps one constant row per magic digit and answers lookups by digit, by format with a binary
 * flag, and by format for the signature pattern. The patterns are built from the same rows at
 * compile time, so a changed digit reaches them too. The pointers handed out lead to static data,
 * which callers must not free.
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

// kKinds stores addresses inside this object, so it needs static storage and must be declared
// first.
constexpr CompactTables kTables;

constexpr const char kBitmap[] = "Portable Bitmap";
constexpr const char kGraymap[] = "Portable Graymap";
constexpr const char kPixmap[] = "Portable Pixelmap";

// clang-format off
constexpr PnmKind kKinds[] = {
    {'1', FormatCode::PBM, 1, true, true, kBitmap, 1, 1,
     DecodeBitmapDigitRow, DecodeCompactBitmapDigitRow, 8, &kTables.bitmap,
     {8, WriteBitmapDigitRow, 0}, {}},
    {'2', FormatCode::PGM, 1, true, false, kGraymap, 8, 16,
     DecodeAsciiRow, DecodeCompactAsciiRow, 8, &kTables.greyRamp,
     {24, WriteGreyTextRow, 0}, {8, WriteByteTextRow, 0}},
    {'3', FormatCode::PPM, 3, true, false, kPixmap, 24, 48,
     DecodeAsciiRow, DecodeCompactAsciiRow, 24, &kTables.none,
     {24, WriteColourTextRow, 0}, {}},
    {'4', FormatCode::PBM, 1, false, true, kBitmap, 1, 1,
     DecodePackedBitRow, DecodeCompactPackedBitRow, 1, &kTables.bitmap,
     {1, WritePackedBitRow, 1}, {}},
    {'5', FormatCode::PGM, 1, false, false, kGraymap, 8, 16,
     DecodeBinaryRow, DecodeCompactBinaryRow, 8, &kTables.greyRamp,
     {24, WriteGreyBinaryRow, 0}, {8, WriteByteBinaryRow, 8}},
    {'6', FormatCode::PPM, 3, false, false, kPixmap, 24, 48,
     DecodeBinaryRow, DecodeCompactBinaryRow, 24, &kTables.none,
     {24, WriteColourBinaryRow, 24}, {}},
};
// clang-format on

constexpr const PnmKind* KindOf(FormatCode format, bool binary) {
  for (const PnmKind& kind : kKinds) {
    // ascii and binary are opposites, so unequal flags match: PGM with binary true passes over '2'
    // and gives '5'.
    if (kind.format == format && kind.ascii != binary) return &kind;
  }
  return nullptr;
}

// "P{a,b}": the ASCII and the binary magic digit of a format.
struct Pattern {
  FormatCode format;
  char text[7];
};

// Both lookups are dereferenced unchecked, so the format needs an ASCII and a binary row in
// kKinds; PGM gives "P{2,5}".
constexpr Pattern MakePattern(FormatCode format) {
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
  // RasterDecoder's constructor dereferences this answer, so its header must carry a digit found
  // in kKinds.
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
