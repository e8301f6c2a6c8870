// The numeric parameters of one ANSI control sequence.
#pragma once

#include <cstdint>

constexpr int MaxSequenceValues = 10;

struct SequenceParameters {
    std::int16_t values[MaxSequenceValues] = {};  // a value never given stays 0
    int count = 0;                                // 1 to 10 once the final byte came
};
