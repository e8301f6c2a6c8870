// The parameters of a sequence whose text is at hand (sequence_text.h),
// read a value at a time: the fast form of take_parameter_byte and
// end_parameters (sequence_parameters.h), which a test holds to them.
#pragma once

#include <cstdint>

#include "ansi_to_oansi/fast/sequence_text.h"
#include "ansi_to_oansi/sequence_parameters.h"
#include "byte_path/bytes16.h"

// A value of at most this many digits is read in one go: the values of art.
constexpr unsigned DigitsAtOnce = 3;

// The parameter bytes of a text are at most MaxSequenceText - 1, and the
// digits of a value are read from where it starts, the last value's at
// most at their end; the ";" among them are found in one load.
static_assert(MaxSequenceText - 1 + DigitsAtOnce <= SequenceReadReach);
static_assert(MaxSequenceText <= SequenceReadReach);

namespace parameters_at_hand_detail {

// What each of the DigitsAtOnce bytes from a value's start counts for, by
// the number of its digits: 100, 10 or 1 for a digit by where it stands,
// 0 for a byte past them.
struct Weights {
    unsigned char digit[DigitsAtOnce];
};

constexpr Weights ByDigits[DigitsAtOnce + 1] = {{{0, 0, 0}}, {{1, 0, 0}}, {{10, 1, 0}}, {{100, 10, 1}}};

}  // namespace parameters_at_hand_detail

// Reads the `size` parameter bytes at p (at most MaxSequenceText - 1, every
// one a digit or ";") as take_parameter_byte for each and then
// end_parameters would, each value by the weights of its digits with no
// branch on their number. False, with the parameters partly set, where a
// value has more than DigitsAtOnce digits.
inline bool read_parameters_at_hand(const unsigned char* p, unsigned size, SequenceParameters& parameters) {
    // A bit at each ";", and one at `size`, past the last value.
    std::uint32_t ends = (marked_bits(load16(p) == ';') & ((1u << size) - 1)) | 1u << size;
    unsigned place = 0;
    unsigned start = 0;
    do {
        unsigned end = first_set(ends);
        ends &= ends - 1;
        unsigned digits = end - start;
        if (digits > DigitsAtOnce) [[unlikely]]
            return false;
        const auto& weights = parameters_at_hand_detail::ByDigits[digits];
        unsigned value = 0;
        for (unsigned i = 0; i < DigitsAtOnce; ++i)
            value += static_cast<unsigned>(p[start + i] - '0') * weights.digit[i];
        parameters.values[place] = static_cast<std::int16_t>(value);
        place += place < MaxSequenceValues;
        start = end + 1;
    } while (ends != 0);
    parameters.count = static_cast<int>(place);
    return true;
}
