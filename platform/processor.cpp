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

}  // namespace

int32_t LevelFromFeatures(uint32_t edx) {
  if ((edx & kFxsr) && (edx & kSse2)) return 3;
  if ((edx & kFxsr) && (edx & kSse)) return 2;
  if (edx & kMmx) return 1;
  return 0;
}

int32_t ProbeProcessor() {
#if defined(VORM_X86)
  // __get_cpuid tests the ID bit of the flags register first on 32-bit processors.
  unsigned eax, ebx, ecx, edx;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return 0;
  int32_t level = LevelFromFeatures(edx);
  if (level >= 2 && !SseStateKept()) level = 1;
  return level;
#else
  return 0;
#endif
}

}  // namespace platform
