// Sixteen bytes at a time, for the scans of the byte path: load them, mark
// some of them by a test on all sixteen at once, and find the first marked
// one. Written with the vector types of GCC and Clang, which compile to the
// machine's own vector instructions where it has them and to plain code
// where it has not.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

using Bytes16 = unsigned char __attribute__((vector_size(16)));

// The result of a test on Bytes16 (a < b, a == b, ...): all ones in each
// byte where the test holds, else 0.
using Marks16 = signed char __attribute__((vector_size(16)));

inline Bytes16 load16(const unsigned char* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store16(unsigned char* q, Bytes16 v) { std::memcpy(q, &v, sizeof v); }

// The index of the first marked byte, 16 when none is.
inline unsigned first_marked(Marks16 marks) {
    std::uint64_t half[2];
    std::memcpy(half, &marks, sizeof half);
    for (unsigned i = 0; i < 2; ++i) {
        if (half[i] != 0) {
            int bits = std::endian::native == std::endian::little ? std::countr_zero(half[i])
                                                                  : std::countl_zero(half[i]);
            return 8 * i + static_cast<unsigned>(bits) / 8;
        }
    }
    return 16;
}
