// Reading the command line: the one switch and the one file name.
#pragma once

#include "frame/mode.h"

struct CommandLine {
    bool show_usage = false;
    OperatingMode mode = OperatingMode::AnsiToOansi;
    const char* file_name = nullptr;  // nullptr: the input is standard input
};

// Only the first two arguments are ever looked at.
CommandLine parse_command_line(int argc, const char* const* argv);

extern const char StartupLine[];
extern const char UsageText[];
