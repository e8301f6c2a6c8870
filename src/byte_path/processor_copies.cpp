#include "byte_path/processor_copies.h"

#ifdef BYTE_PATH_WIDE_COPY

#include <cpuid.h>

// The features of the x86-64-v3 level that the wide copies are built for,
// those of the levels below it included, by the leaf of cpuid that tells
// each; and the system must save the SSE and AVX registers (XCR0 bits 1
// and 2), or the wide registers are not usable whatever the processor has.
bool processor_has_wide_features() {
    unsigned a, b, c, d;
    constexpr unsigned Leaf1 = bit_SSE3 | bit_SSSE3 | bit_FMA | bit_CMPXCHG16B | bit_SSE4_1 | bit_SSE4_2 |
                               bit_MOVBE | bit_POPCNT | bit_OSXSAVE | bit_AVX | bit_F16C;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & Leaf1) != Leaf1)
        return false;
    unsigned saved, high;
    __asm__("xgetbv" : "=a"(saved), "=d"(high) : "c"(0));
    if ((saved & 6) != 6)
        return false;
    constexpr unsigned Leaf7 = bit_BMI | bit_AVX2 | bit_BMI2;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0 || (b & Leaf7) != Leaf7)
        return false;
    constexpr unsigned Extended = bit_LAHF_LM | bit_ABM;  // ABM: LZCNT
    return __get_cpuid(0x80000001, &a, &b, &c, &d) != 0 && (c & Extended) == Extended;
}

void decide_processor_copy() {
    TakenCopy = processor_has_wide_features() ? ProcessorCopy::Wide : ProcessorCopy::Plain;
}

#else

void decide_processor_copy() {}

#endif
