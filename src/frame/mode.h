// The operating mode chosen by the switch, once, before the converter runs:
// a local of the frame, which hands each converter what it needs of it.
#pragma once

enum class OperatingMode : unsigned char {
    AnsiToOansi = 0,         // -t, the default
    AnsiToOansiGuarded = 1,  // -a
    OansiToAnsi = 2,         // -o
    OansiToOecc = 3,         // -e
    OansiToDisplay = 4,      // -d
    RunOansi = 5,            // -r
};
