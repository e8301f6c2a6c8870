// zorve-utf8, the PC screen as UTF-8 in a pipe: every byte as the tests'
// own table draws it, what came so far written while the input pauses, and
// a line on standard error with status 1 or 2 when it cannot go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/pc_screen.h"
#include "support/process.h"
#include "support/pty_session.h"

namespace {

const std::string Filter = built_program("zorve-utf8");

ProcessResult filter(const ProcessOptions& options, const std::vector<std::string>& args = {}) {
    ProcessOptions with = options;
    with.program = Filter;
    return run_zorve(args, with);
}

TEST(Utf8Filter, WritesEveryByteAsThePcDrawsIt) {
    std::string every;
    for (int round = 0; round < 1000; ++round)  // past the buffers, several times
        for (int b = 0; b < 256; ++b)
            every += static_cast<char>(b);
    ProcessResult r = filter({.input = every});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == as_pc_screen(every)) << "the mapping differs";

    // The -o of a screen, its colours and cursor codes left as they are.
    r = filter({.input = "\x1b[0;1;33;44m\xdb\xdb\x1b[10;5H\xc9\xcd\xbb \x10 Zo\x89\r\n"});
    EXPECT_EQ(r.out, "\x1b[0;1;33;44m██\x1b[10;5H╔═╗ ► Zoë\r\n");
}

// The writer pauses, waiting for the terminal's Enter, with the filter
// between: the block it wrote before is on the screen meanwhile.
TEST(Utf8Filter, WritesWhatCameSoFarWhileTheInputPauses) {
    PtySession terminal({"-c", "{ printf '\\333\\260'; read answer; printf '\\262'; } | \"$0\"", Filter},
                        PtyOptions{.cooked = true, .program = "sh"});
    ASSERT_TRUE(terminal.wait_for("█░")) << terminal.screen();
    EXPECT_EQ(terminal.screen().find("▓"), std::string::npos);
    terminal.send("\r");
    EXPECT_TRUE(terminal.wait_for("▓")) << terminal.screen();
    EXPECT_EQ(terminal.wait_exit(), 0);
}

TEST(Utf8Filter, SaysWhyItStops) {
    TempDir dir;
    ProcessResult r = filter({.input = "\xdb", .stdout_path = "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zorve-utf8: error writing standard output: No space left on device\n");
    r = filter({.stdin_path = dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zorve-utf8: error reading standard input: Is a directory\n");

    r = filter({}, {"art.ans"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("zorve-utf8: unknown argument art.ans\nusage: zorve-utf8 < IN > OUT\n")) << r.err;
    EXPECT_EQ(r.out, "");
    r = filter({}, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("usage: zorve-utf8 < IN > OUT\n")) << r.out;
}

}  // namespace
