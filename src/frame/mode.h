// The operating mode chosen by the switch; set once, before the converter runs.
#pragma once

enum class OperatingMode : unsigned char {
    AnsiToOansi = 0,         // -t, the default
    AnsiToOansiGuarded = 1,  // -a
    OansiToAnsi = 2,         // -o
    OansiToOecc = 3,         // -e
    OansiToDisplay = 4,      // -d
    RunOansi = 5,            // -r
};

extern OperatingMode Mode;
