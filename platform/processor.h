// What the processor offers the resampler and the row kernels: 0 none of MMX, SSE, SSE2; 1 MMX;
// 2 SSE with FXSR; 3 SSE2 with FXSR; 4 that and AVX2. Levels 2 to 4 also need the operating
// system to keep SSE state, and level 4 to keep AVX state.
#ifndef VORM_PLATFORM_PROCESSOR_H
#define VORM_PLATFORM_PROCESSOR_H

#include <cstdint>

namespace platform {

// What the identification instruction and the system's extended control register tell.
struct ProcessorFeatures {
  uint32_t edx1 = 0;  // leaf 1, EDX
  uint32_t ecx1 = 0;  // leaf 1, ECX
  uint32_t ebx7 = 0;  // leaf 7 subleaf 0, EBX; 0 where the processor has no leaf 7
  uint64_t xcr0 = 0;  // the state the system keeps (XCR0); 0 where it does not say (no OSXSAVE)
};

// The level from the feature flags, the system's SSE state taken as kept.
int32_t LevelFromFeatures(const ProcessorFeatures& features);

// Runs the identification instruction (when the processor has one) and, for levels 2 to 4, one
// SSE instruction under a fault guard; a fault lowers the level to 1.
int32_t ProbeProcessor();

}  // namespace platform

#endif
