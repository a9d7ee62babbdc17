// Whether the processor runs SSE2 code. Every x86-64 processor does, and the 32-bit ones
// since about 2003; the 32-bit program asks the processor once, and its SSE2 paths are
// compiled with the target attribute QL_SSE2 so that the rest of it runs anywhere. SSSE3
// (the byte shuffle, since about 2006) is asked for in both programs.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#define QL_HAS_SSE2_PATH 1
#define QL_SSE2 __attribute__((target("sse2")))

// What the processor runs, asked once (in the 32-bit program, and for SSSE3 in both).
struct TProcessorFeatures {
    bool sse2;
    bool ssse3;
};

inline const TProcessorFeatures& ProcessorFeatures() {
    static const TProcessorFeatures features = [] {
        __builtin_cpu_init();
        return TProcessorFeatures{__builtin_cpu_supports("sse2") != 0, __builtin_cpu_supports("ssse3") != 0};
    }();
    return features;
}

inline bool ProcessorHasSse2() {
#ifdef __SSE2__
    return true;
#else
    return ProcessorFeatures().sse2;
#endif
}

#define QL_SSSE3 __attribute__((target("ssse3")))

inline bool ProcessorHasSsse3() {
#ifdef __SSSE3__
    return true;
#else
    return ProcessorFeatures().ssse3;
#endif
}
#endif
