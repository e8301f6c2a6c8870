// What the GNU C++ library's headers, configured for the GNU C library,
// ask of the C library beyond what musl's headers declare: included
// before musl's own features.h in the builds linked against musl.
#pragma once

#include_next <features.h>

// The version test of the GNU C library: musl behaves as its late
// versions do in what the C++ headers test (gets gone from C11, no
// obsolete isinf and isnan, the threads' functions in the C library).
#ifndef __GLIBC_PREREQ
#define __GLIBC_PREREQ(major, minor) 1
#endif

// The locale handle under the GNU C library's own name (musl: locale_t).
#ifdef __cplusplus
typedef struct __locale_struct* __locale_t;
#endif
