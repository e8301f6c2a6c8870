// The numeric parameters of one ANSI control sequence, and how its bytes
// give them: digits and ";" up to the final byte.
#pragma once

#include <cstdint>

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
