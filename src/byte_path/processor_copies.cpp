#include "byte_path/processor_copies.h"

#ifdef BYTE_PATH_WIDE_COPY

// The header is written for C and for GCC's C++, which takes C's _Bool;
// clang's C++ does not.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

// The features of the x86-64-v3 level that the wide copies are built for.
// "Active": present and usable, the system saving the wide registers.
bool processor_has_wide_features() {
    return CPU_FEATURE_ACTIVE(AVX) && CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) &&
           CPU_FEATURE_ACTIVE(BMI2) && CPU_FEATURE_ACTIVE(F16C) && CPU_FEATURE_ACTIVE(FMA) &&
           CPU_FEATURE_ACTIVE(LZCNT) && CPU_FEATURE_ACTIVE(MOVBE) && CPU_FEATURE_ACTIVE(OSXSAVE);
}

#endif
