// Functions compiled for AVX2 in builds whose baseline lacks it (all of them), called only when
// the processor level says the processor has it and the system keeps its state.
#ifndef VORM_CORE_AVX2_TARGET_H
#define VORM_CORE_AVX2_TARGET_H

#if defined(__i386__)
// 32-bit callers may hand over a stack aligned to 4 bytes; the compiler realigns it further
// where spills of 32 bytes need it.
#define VORM_AVX2 __attribute__((target("avx2"), force_align_arg_pointer))
#else
#define VORM_AVX2 __attribute__((target("avx2")))
#endif
#define VORM_AVX2_INLINE __attribute__((target("avx2"))) inline

#endif
