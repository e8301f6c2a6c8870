// The numeric parameters of one ANSI control sequence.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "byte_path/bytes16.h"

constexpr unsigned MaxSequenceValues = 10;

struct SequenceParameters {
    // A value never given stays 0. One place more than values are kept:
    // the parser puts every value after the tenth there, and nothing reads it.
    std::int16_t values[MaxSequenceValues + 1] = {};
    int count = 0;  // 1 to 10 once the final byte came
};

// The bytes that go on the parameters: digits and ";". Any other ends them
// as the final byte.
constexpr bool is_parameter_byte(unsigned char byte) { return (byte >= '0' && byte <= '9') || byte == ';'; }

// Where the value being read stands, and the value so far.
struct ParameterPlace {
    unsigned place = 0;
    std::uint16_t value = 0;
};

// Takes one digit or ";". The value being read stands in its place from its
// first digit on, and ";" goes on to the next place: no branch on which of
// the two a byte is, whose guess would go wrong wherever a number ends. The
// values after the tenth all go to the one place past it, which nothing
// reads: they neither act nor echo. A value wraps at 65536.
inline void take_parameter_byte(SequenceParameters& parameters, ParameterPlace& at, unsigned char byte) {
    auto digit = static_cast<unsigned>(byte - '0');
    unsigned separator = byte == ';';
    // A ";" starts the next value from 0: all bits of the mask clear.
    at.value = static_cast<std::uint16_t>((at.value * 10u + digit) & (separator - 1u));
    unsigned next = at.place + separator;
    at.place = next < MaxSequenceValues ? next : MaxSequenceValues;
    parameters.values[at.place] = static_cast<std::int16_t>(at.value);
}

// After the last parameter byte, at the final byte.
inline void end_parameters(SequenceParameters& parameters, const ParameterPlace& at) {
    parameters.count = static_cast<int>(at.place < MaxSequenceValues ? at.place + 1 : at.place);
}

// Where the values of the `size` parameter bytes at p (at most 15, every
// one a digit or ";"; 16 are read) end: a bit at each ";" and one at
// `size`, past the last value.
inline std::uint32_t value_ends(const unsigned char* p, unsigned size) {
    return (marked_bits(load16(p) == ';') & ((1u << size) - 1)) | 1u << size;
}

// Calls take(start, digits) for each value of those bytes, first to last:
// where its digits start and how many there are (0 for a value not given).
// Stops where take returns false, and returns false then.
template <typename Take>
inline bool take_values_at_hand(const unsigned char* p, unsigned size, Take take) {
    std::uint32_t ends = value_ends(p, size);
    unsigned start = 0;
    do {
        unsigned end = first_set(ends);
        ends &= ends - 1;
        if (!take(start, end - start))
            return false;
        start = end + 1;
    } while (ends != 0);
    return true;
}

// The same as take_parameter_byte for each of the `size` parameter bytes
// at p (at most 15, every one a digit or ";") and then end_parameters, for
// bytes at hand (24 may be read from p): a value at a time, each of up to
// 8 digits in one go. A value is what its digits make, modulo 65536 as the
// value wraps there byte by byte. False, with the parameters partly set,
// where a value has more digits.
inline bool read_parameters_at_hand(const unsigned char* p, unsigned size, SequenceParameters& parameters) {
    unsigned place = 0;
    bool read = take_values_at_hand(p, size, [&](unsigned start, unsigned digits) {
        if (digits > 8) [[unlikely]]
            return false;
        std::uint64_t word;
        std::memcpy(&word, p + start, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        // The digits to the top, first digit first, and 0 below them: then
        // pairs, fours and the eight summed by three multiplications.
        word = (word & 0x0f0f0f0f0f0f0f0fu) << (32 - 4 * digits) << (32 - 4 * digits);
        word = (word * 2561) >> 8;
        word = ((word & 0x00ff00ff00ff00ffu) * 6553601) >> 16;
        word = ((word & 0x0000ffff0000ffffu) * 42949672960001u) >> 32;
        parameters.values[place] = static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
        place += place < MaxSequenceValues;
        return true;
    });
    parameters.count = static_cast<int>(place);
    return read;
}
