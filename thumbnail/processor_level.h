// The processor level the resampler chooses its path by (0 to 3, platform/processor.h).
#ifndef VORM_THUMBNAIL_PROCESSOR_LEVEL_H
#define VORM_THUMBNAIL_PROCESSOR_LEVEL_H

#include <cstdint>

// Probed once by static initialisation when the module is loaded, before any export can be
// called, and only read afterwards.
extern const int32_t processorLevel;

#endif
