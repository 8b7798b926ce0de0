#include "pnm/pnm_kind.h"

namespace {

constexpr PnmKind kKinds[] = {
    {'1', FormatCode::PBM, 1, true, true, "Portable Bitmap", 1, 1},
    {'2', FormatCode::PGM, 1, true, false, "Portable Graymap", 8, 16},
    {'3', FormatCode::PPM, 3, true, false, "Portable Pixelmap", 24, 48},
    {'4', FormatCode::PBM, 1, false, true, "Portable Bitmap", 1, 1},
    {'5', FormatCode::PGM, 1, false, false, "Portable Graymap", 8, 16},
    {'6', FormatCode::PPM, 3, false, false, "Portable Pixelmap", 24, 48},
};

}  // namespace

const PnmKind* FindPnmKind(uint8_t magic) {
  for (const PnmKind& kind : kKinds) {
    if (kind.magic == magic) return &kind;
  }
  return nullptr;
}
