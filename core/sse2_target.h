// Functions compiled for SSE2 in builds whose baseline lacks it (the 32-bit ones), called only
// when the processor level says the vector unit is there.
#ifndef VORM_CORE_SSE2_TARGET_H
#define VORM_CORE_SSE2_TARGET_H

#if defined(__i386__)
// 32-bit callers may hand over a stack aligned to 4 bytes; SSE spills need 16.
#define VORM_SSE2 __attribute__((target("sse2"), force_align_arg_pointer))
#else
#define VORM_SSE2 __attribute__((target("sse2")))
#endif
#define VORM_SSE2_INLINE __attribute__((target("sse2"))) inline

#endif
