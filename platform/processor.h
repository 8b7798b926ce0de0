// What the processor offers the resampler: 0 none of MMX, SSE, SSE2; 1 MMX; 2 SSE with FXSR;
// 3 SSE2 with FXSR. Levels 2 and 3 also need the operating system to keep SSE state.
#ifndef VORM_PLATFORM_PROCESSOR_H
#define VORM_PLATFORM_PROCESSOR_H

#include <cstdint>

namespace platform {

// The level from the identification instruction's feature flags (leaf 1, EDX).
int32_t LevelFromFeatures(uint32_t edx);

// Runs the identification instruction (when the processor has one) and, for levels 2 and 3,
// one SSE instruction under a fault guard; a fault lowers the level to 1.
int32_t ProbeProcessor();

}  // namespace platform

#endif
