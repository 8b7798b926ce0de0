/*
 * Tabulates the rounded 8-bit values once per maximum.
 */
#include "pnm/sample_scale.h"

bool SampleScale::Prepare(uint32_t maximum) {
  maximum_ = maximum;
  if (!table_.TryReset(size_t{maximum} + 1)) return false;
  for (uint32_t v = 0; v <= maximum; ++v) {
    // With maximum 3, v 1 gives 256 / 3 = 85.
    table_[v] = static_cast<uint8_t>((v * 255 + maximum / 2) / maximum);
  }
  return true;
}
