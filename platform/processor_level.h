// The processor level that the resampler and the pixel-row kernels choose their path by (0 to
// 4, platform/processor.h).
#ifndef VORM_PLATFORM_PROCESSOR_LEVEL_H
#define VORM_PLATFORM_PROCESSOR_LEVEL_H

#include <cstdint>

// Probed once by static initialisation when the module is loaded, before any export can be
// called, and only read afterwards.
extern const int32_t processorLevel;

// True where the SSE2 forms of the kernels may run.
inline bool ProcessorRunsSse2() {
  return processorLevel >= 3;
}

#endif
