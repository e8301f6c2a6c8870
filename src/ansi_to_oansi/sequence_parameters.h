// The numeric parameters of one ANSI control sequence.
#pragma once

#include <cstdint>

constexpr int MaxSequenceValues = 10;

struct SequenceParameters {
    // A value never given stays 0. One place more than values are kept:
    // the parser puts every value after the tenth there, and nothing reads it.
    std::int16_t values[MaxSequenceValues + 1] = {};
    int count = 0;  // 1 to 10 once the final byte came
};
