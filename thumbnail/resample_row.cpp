/*
 * Chooses how a row is narrowed: the stored processor level is passed to the explicit-level
 * function, which tests for equal widths first and then tries the levels from high to low.
 */
#include "thumbnail/resample_row.h"

#include <cstring>

#include "platform/processor_level.h"

void ResampleRow(const uint32_t* source, int32_t sourceWidth, uint32_t* destination,
                 int32_t destinationWidth) {
  ResampleRowAtLevel(processorLevel, source, sourceWidth, destination, destinationWidth);
}

void ResampleRowAtLevel(int32_t level, const uint32_t* source, int32_t sourceWidth,
                        uint32_t* destination, int32_t destinationWidth) {
  // The copy matches the packed result, where a step of exactly one pixel would average each pixel
  // with itself.
  if (sourceWidth == destinationWidth) {
    std::memcpy(destination, source, static_cast<size_t>(sourceWidth) * sizeof(uint32_t));
  } else if (level >= 3) {
    ResamplePackedSse2(source, sourceWidth, destination, destinationWidth);
  } else if (level >= 1) {
    // MMX without SSE2: the packed arithmetic in plain integer code.
    ResamplePackedModel(source, sourceWidth, destination, destinationWidth);
  } else {
    ResamplePlain(source, sourceWidth, destination, destinationWidth);
  }
}
