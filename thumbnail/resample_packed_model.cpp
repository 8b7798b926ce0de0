/*
 * Runs the packed arithmetic over a whole row in portable integer code, starting at source
 * position zero.
 */
#include "thumbnail/packed_position.h"
#include "thumbnail/resample_row.h"

void ResamplePackedModel(const uint32_t* source, int32_t sourceWidth, uint32_t* destination,
                         int32_t destinationWidth) {
  PackedPixels(source, PackedStep(sourceWidth, destinationWidth), {0, 0}, destination, 0,
               destinationWidth);
}
