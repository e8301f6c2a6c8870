// Reading the switch and the file name.
#include <gtest/gtest.h>

#include <vector>

#include "frame/command_line.h"

namespace {

// One command line and what the parser must make of it. In rows where usage is true, mode and file
// are only fillers and are not compared.
struct Case {
    const char* name;
    std::vector<const char*> args;  // after the program name
    bool usage;
    OperatingMode mode;
    const char* file;  // nullptr: standard input
};

// The rows fix how position decides meaning. Only a first argument beginning with a minus is a
// switch, and the one after it is the file even if it looks like a switch: "-a" "-o" gives the
// guarded mode and a file named "-o". In "f" "-a" the file comes first, so the mode stays the
// default. Of a switch only the letter after the minus counts, so "-ro" is "-r".
TEST(CommandLine, SwitchAndFileName) {
    using M = OperatingMode;
    const Case cases[] = {
        {"no arguments", {}, true, M::AnsiToOansi, nullptr},
        {"question mark", {"?"}, true, M::AnsiToOansi, nullptr},
        {"file name beginning with ?", {"?x.ans", "-a"}, true, M::AnsiToOansi, nullptr},
        {"file alone", {"a.ans"}, false, M::AnsiToOansi, "a.ans"},
        {"-A folds", {"-A", "f"}, false, M::AnsiToOansiGuarded, "f"},
        {"-R folds", {"-R", "f"}, false, M::RunOansi, "f"},
        {"-o", {"-o", "f"}, false, M::OansiToAnsi, "f"},
        {"-e", {"-e", "f"}, false, M::OansiToOecc, "f"},
        {"-d", {"-d", "f"}, false, M::OansiToDisplay, "f"},
        {"-x is -t", {"-x", "f"}, false, M::AnsiToOansi, "f"},
        {"-t", {"-t", "f"}, false, M::AnsiToOansi, "f"},
        {"lone minus is -t", {"-", "f"}, false, M::AnsiToOansi, "f"},
        {"switch alone reads standard input", {"-a"}, false, M::AnsiToOansiGuarded, nullptr},
        {"-r alone", {"-r"}, false, M::RunOansi, nullptr},
        {"switch after the file name is ignored", {"f", "-a"}, false, M::AnsiToOansi, "f"},
        {"file named -o", {"-a", "-o"}, false, M::AnsiToOansiGuarded, "-o"},
        {"letters after the switch letter are ignored", {"-ro", "f"}, false, M::RunOansi, "f"},
        {"-ad is -a", {"-ad", "f"}, false, M::AnsiToOansiGuarded, "f"},
        {"arguments after the file are ignored", {"a", "b", "c"}, false, M::AnsiToOansi, "a"},
    };
    for (const auto& c : cases) {
        // The parser gets the program name at index 0, as main does, so "no arguments" is a count
        // of 1.
        std::vector<const char*> argv{"zorve"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.show_usage, c.usage) << c.name;
        if (c.usage)
            continue;
        EXPECT_EQ(line.mode, c.mode) << c.name;
        // Null means no file was named, so the pointer itself is checked; names are compared by
        // their characters.
        if (c.file == nullptr)
            EXPECT_EQ(line.file_name, nullptr) << c.name;
        else
            EXPECT_STREQ(line.file_name, c.file) << c.name;
    }
}

}  // namespace
