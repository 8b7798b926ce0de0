#include "platform/processor.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define VORM_X86 1
#endif
#if defined(_WIN32) && defined(__i386__)
#include <windows.h>
#endif

namespace platform {

namespace {

constexpr uint32_t kMmx = 1u << 23;
constexpr uint32_t kFxsr = 1u << 24;
constexpr uint32_t kSse = 1u << 25;
constexpr uint32_t kSse2 = 1u << 26;
constexpr uint32_t kOsxsave = 1u << 27;    // leaf 1, ECX: the system has turned XGETBV on
constexpr uint32_t kAvx = 1u << 28;        // leaf 1, ECX
constexpr uint32_t kAvx2 = 1u << 5;        // leaf 7, EBX
constexpr uint64_t kSseAndAvxState = 0x6;  // XCR0: the XMM registers and the upper YMM halves

#if defined(_WIN32) && defined(__i386__)

// One SSE instruction (xorps xmm0, xmm0: three bytes) followed by ret. Where the system does
// not keep SSE state the instruction faults; the handler then steps over it.
extern "C" void vorm_sse_probe();
asm(".text\n"
    ".globl _vorm_sse_probe\n"
    "_vorm_sse_probe:\n"
    "  xorps %xmm0, %xmm0\n"
    "  ret\n");

volatile LONG sseFaulted = 0;

LONG CALLBACK SseFaultHandler(EXCEPTION_POINTERS* exception) {
  void* address = exception->ExceptionRecord->ExceptionAddress;
  if (address != reinterpret_cast<void*>(&vorm_sse_probe)) return EXCEPTION_CONTINUE_SEARCH;
  sseFaulted = 1;
  exception->ContextRecord->Eip += 3;
  return EXCEPTION_CONTINUE_EXECUTION;
}

bool SseStateKept() {
  void* handler = AddVectoredExceptionHandler(1, SseFaultHandler);
  if (handler == nullptr) return false;
  sseFaulted = 0;
  vorm_sse_probe();
  RemoveVectoredExceptionHandler(handler);
  return sseFaulted == 0;
}

#else

// Linux enables SSE state whenever the processor has FXSR, and x86-64 always has it.
bool SseStateKept() {
  return true;
}

#endif

#if defined(VORM_X86)

// The state components the system saves and restores for every thread (XCR0).
uint64_t ExtendedControlRegister0() {
  uint32_t low, high;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return uint64_t{high} << 32 | low;
}

#endif

}  // namespace

int32_t LevelFromFeatures(const ProcessorFeatures& features) {
  const uint32_t edx = features.edx1, ecx = features.ecx1;
  if ((edx & kFxsr) && (edx & kSse2)) {
    const bool avxStateKept =
        (ecx & kOsxsave) && (features.xcr0 & kSseAndAvxState) == kSseAndAvxState;
    return avxStateKept && (ecx & kAvx) && (features.ebx7 & kAvx2) ? 4 : 3;
  }
  if ((edx & kFxsr) && (edx & kSse)) return 2;
  if (edx & kMmx) return 1;
  return 0;
}

int32_t ProbeProcessor() {
#if defined(VORM_X86)
  // __get_cpuid tests the ID bit of the flags register first on 32-bit processors.
  unsigned eax, ebx, ecx, edx;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return 0;
  ProcessorFeatures features;
  features.edx1 = edx;
  features.ecx1 = ecx;
  // __get_cpuid_count answers 0 where the processor has no leaf 7.
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) features.ebx7 = ebx;
  // XGETBV faults unless the system has turned it on.
  if ((features.ecx1 & kOsxsave) != 0) features.xcr0 = ExtendedControlRegister0();
  int32_t level = LevelFromFeatures(features);
  if (level >= 2 && !SseStateKept()) level = 1;
  return level;
#else
  return 0;
#endif
}

}  // namespace platform
