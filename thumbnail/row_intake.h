// The source rows the thumbnail scaler takes, by depth code, and their conversion to 32-bit
// pixels (bytes blue, green, red, alpha).
#ifndef VORM_THUMBNAIL_ROW_INTAKE_H
#define VORM_THUMBNAIL_ROW_INTAKE_H

#include <cstdint>

// Converts width source pixels of row into pixels. palette: 256 entries, for indexed rows.
using ConvertRowFn = void (*)(const uint8_t* row, int32_t width, const uint32_t* palette,
                              uint32_t* pixels);

struct RowIntake {
  int32_t depthCode;
  bool indexed;  // the row holds palette indices
  ConvertRowFn convert;
};

// 1: bits, most significant first, indexing palette entries 0 and 1; 8: palette indices;
// 24: blue, green, red; 32: blue, green, red and a byte replaced by alpha 255; 320: pixels as
// they are. Null for any other code.
const RowIntake* RowIntakeFor(int32_t depthCode);

#endif
