// The byte path's hottest loops are also built for the x86-64 processors
// with AVX2 and BMI2 (bit scans with no check for 0, shifts by any
// register, wider vectors), and each call takes that copy where the
// processor has them. What it has is read from the record that the GNU C
// library makes of it as the program starts, not asked again: the
// compiler's own picking runs cpuid once more, and on a virtual machine
// every cpuid traps to the hypervisor (some 20 µs a run here, a sixth of
// what zorve adds to a small screen's run). Elsewhere, and with
// ZORVE_NO_CLONES, the one copy for every x86-64 is built.
#pragma once

// For the C library's own macros (__GLIBC__), the same in every file.
#include <cstdint>

#if defined(__x86_64__) && defined(__GLIBC__) && !defined(ZORVE_NO_CLONES) && defined(__has_include)
#if __has_include(<sys/platform/x86.h>)
#define BYTE_PATH_WIDE_COPY __attribute__((target("arch=x86-64-v3")))
#endif
#endif

#ifdef BYTE_PATH_WIDE_COPY

// Whether the processor has every feature of the wide copies; asked of the
// C library's record.
bool processor_has_wide_features();

// Whether calls take the wide copies: found out at the first call.
inline signed char TakeWideCopy = -1;  // -1: not found out yet

inline bool take_wide_copy() {
    if (TakeWideCopy < 0) [[unlikely]]
        TakeWideCopy = processor_has_wide_features() ? 1 : 0;
    return TakeWideCopy != 0;
}

// Defines the function `name` (Return name Params) as a call of the copy
// of `body` (an always-inline function taking Args) built for this
// processor; Attributes are given to both copies.
#define BYTE_PATH_COPIES(Return, name, body, Attributes, Params, Args)     \
    namespace {                                                            \
    Attributes Return name##_plain Params { return body Args; }            \
    BYTE_PATH_WIDE_COPY Attributes Return name##_wide Params { return body Args; } \
    }                                                                      \
    Return name Params { return take_wide_copy() ? name##_wide Args : name##_plain Args; }

#else

#define BYTE_PATH_COPIES(Return, name, body, Attributes, Params, Args) \
    Attributes Return name Params { return body Args; }

#endif

// The body of a function built in copies: inlined into each, so that each
// is built whole for its processor.
#define BYTE_PATH_BODY __attribute__((always_inline)) inline
