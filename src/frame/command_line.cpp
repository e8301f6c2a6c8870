/*
 * Turns the arguments into the CommandLine that run_frame acts on, beside the start-up and usage
 * texts it prints. Parsing itself opens and prints nothing, and a usage request leaves the other
 * fields at their defaults.
 */
#include "frame/command_line.h"

const char StartupLine[] = "ZORVE v1.0 - screen file filter by the ZORVE developers\n";

const char UsageText[] =
    "\nUsage: ZORVE [-taoed] <infile>\n"
    " -t = convert from Ansi to oAnsi (default)\n"
    "        (leaves possible OPUS control codes as they are)\n"
    " -a = convert from Ansi to oAnsi\n"
    "        (prefixes possible OPUS control codes with an ^Y)\n"
    " -o = convert from oAnsi to Ansi\n"
    " -e = convert from oAnsi to OECC\n"
    " -d = convert from oAnsi to displayformat\n"
    " -r = run an oAnsi file\n";

static OperatingMode mode_of_switch(char letter) {
    // Folds ASCII capitals only: 'E' becomes 'e' and selects OansiToOecc.
    if (letter >= 'A' && letter <= 'Z')
        letter = static_cast<char>(letter - 'A' + 'a');
    switch (letter) {
    case 'a': return OperatingMode::AnsiToOansiGuarded;
    case 'o': return OperatingMode::OansiToAnsi;
    case 'e': return OperatingMode::OansiToOecc;
    case 'd': return OperatingMode::OansiToDisplay;
    case 'r': return OperatingMode::RunOansi;
    default: return OperatingMode::AnsiToOansi;  // "t", any other byte, or none
    }
}

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine line;
    // The count is tested first, so argv[1] is read only when present.
    if (argc < 2 || argv[1][0] == '?') {
        line.show_usage = true;
        return line;
    }
    const char* first = argv[1];
    if (first[0] == '-') {
        // One letter counts: -oe selects OansiToAnsi, and a lone dash passes the terminating zero,
        // which selects the default.
        line.mode = mode_of_switch(first[1]);
        if (argc > 2)
            line.file_name = argv[2];
    } else {
        line.file_name = first;
    }
    return line;
}
