// Sixteen bytes at a time, for the scans of the byte path: load them, mark
// some of them by a test on all sixteen at once, and find the first marked
// one. Written with the vector types of GCC and Clang, which compile to the
// machine's own vector instructions where it has them and to plain code
// where it has not.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The marks as a number, bit i for byte i.
inline unsigned marked_bits(Marks16 marks) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8((__m128i)marks));
#else
    std::uint64_t half[2];
    std::memcpy(half, &marks, sizeof half);
    unsigned bits = 0;
    for (unsigned i = 0; i < 2; ++i) {
        std::uint64_t h = half[i];
        if constexpr (std::endian::native == std::endian::big)
            h = __builtin_bswap64(h);
        // The top bit of each byte, gathered into the top byte.
        bits |= static_cast<unsigned>(((h & 0x8080808080808080u) * 0x0002040810204081u) >> 56) << (8 * i);
    }
    return bits;
#endif
}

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

// The bytes below 32 among the 64 from w, as a number, bit i for byte i:
// the bytes that may end a run of plain bytes in every reader.
inline std::uint64_t mark_controls(const unsigned char* w) {
    std::uint64_t marks = 0;
    for (unsigned i = 0; i < 4; ++i)
        marks |= std::uint64_t{marked_bits(load16(w + 16 * i) < 32)} << (16 * i);
    return marks;
}

// The index of the lowest set bit of a number that is not 0.
inline unsigned first_set(std::uint64_t bits) { return static_cast<unsigned>(__builtin_ctzll(bits)); }

// Copies size bytes (at most 64) from p to q, 16 at a time, and returns q
// past them; up to 16 bytes are read and stored past them. The first 16 are
// stored whatever the size, most often that of the few plain bytes between
// two codes: no branch on it to guess wrong.
inline unsigned char* copy_run(unsigned char* q, const unsigned char* p, unsigned size) {
    store16(q, load16(p));
    if (size > 16) [[unlikely]] {
        for (unsigned i = 16; i < size; i += 16)
            store16(q + i, load16(p + i));
    }
    return q + size;
}

// Copies the bytes from w + at (at most 62) up to the next marked byte, or
// to the 64th when none of the 64 is marked, to q (see copy_run). Returns
// where the run stopped, and moves q past it.
inline unsigned copy_to_mark(const unsigned char* w, std::uint64_t marks, unsigned at,
                             unsigned char*& q) {
    // The 64th byte as a mark stops an unmarked run there, and spares the
    // bit scan its check for 0.
    unsigned stop = at + first_set((marks | std::uint64_t{1} << 63) >> at);
    q = copy_run(q, w + at, stop - at);
    return stop;
}
