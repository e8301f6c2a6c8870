// Modes -o, -e and -d on the built binary: byte-exact output from a file and
// from standard input, and the preview's pauses on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "frame/command_line.h"
#include "support/process.h"
#include "support/pty_session.h"

namespace {

const std::string Startup = StartupLine;
const std::string ESC = "\x1b";
const std::string Cls = ESC + "[H" + ESC + "[0;37;40m" + ESC + "[2J" + ESC + "[1;1H";

// A screen with every kind of code, line ends of both kinds, ^Z, ESC and
// high bytes; it ends at the 0 byte, before the trailing text, which each
// mode then reports with status 1.
const std::string Screen = std::string("\x0c\x16\x01\x1fTitle\x16\x07\r\n") +
                           "\x06\x02 \x0fSnext \x10LA\x01\x16\x08\x0a\x28\xdb\x19-\x03\x1a\x1b\n" +
                           "\x07\x16\x09" + std::string(1, '\0') + "never";

const std::string CutAtNul = nul_cut_message(Screen.find('\0'));

struct ModeCase {
    const char* mode;
    std::string out;
};

const ModeCase Modes[] = {
    {"-o", Cls + ESC + "[0;1;37;44mTitle" + ESC + "[K\r\n" +
               "\x06\x02 \x0fSnext \x10LA\x01" + ESC + "[10;40H\xdb---\x1a\x1b\n\x07\x16\x09"},
    {"-e", "[cls][white on blue]Title[cleol]\r\n"
           "[user] [display]next [aline][enter]\x16\x08\x0a\x28\xdb---\x1a\x1b\n[bell]\x16\x09"},
    {"-d", "[cls]" + Cls + ESC + "[0;1;37;44mTitle" + ESC + "[K\r\n" +
               "[user] [display]next [aline][enter]" + ESC + "[10;40H\xdb---\x1a\x1b\n\x07\x16\x09"},
};

TEST(OansiReaders, EachModeFromAFile) {
    TempDir dir;
    write_file(dir.file("screen.bbs"), Screen);
    for (const auto& m : Modes) {
        // Keys for the preview's two pauses; the other modes read none.
        ProcessResult r = run_zorve({m.mode, dir.file("screen.bbs")}, {.input = "xy"});
        EXPECT_EQ(r.status, 1) << m.mode;
        EXPECT_EQ(r.out, m.out) << m.mode;
        EXPECT_EQ(r.err, Startup + CutAtNul) << m.mode;
    }
}

TEST(OansiReaders, OutputToAFileIsByteExact) {
    TempDir dir;
    write_file(dir.file("screen.bbs"), Screen);
    for (const auto& m : Modes) {
        ProcessResult r = run_zorve({m.mode, dir.file("screen.bbs")},
                                    {.stdout_path = dir.file("out"), .stdin_path = "/dev/null"});
        EXPECT_EQ(r.status, 1) << m.mode;
        EXPECT_EQ(read_file(dir.file("out")), m.out) << m.mode;
    }
}

TEST(OansiReaders, FromStandardInput) {
    const std::string input = "A\x0c" "B\x16\x01\x4e" "C\x19*\x02";
    ProcessResult o = run_zorve({"-o"}, {.input = input});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "A" + Cls + "B" + ESC + "[0;1;33;41mC**");
    ProcessResult e = run_zorve({"-e"}, {.input = input});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.out, "A[cls]B[yellow on red]C**");
}

// With no file named, the keys of the preview are the next bytes of the
// input itself.
TEST(OansiReaders, PreviewOfStandardInputTakesKeysFromIt) {
    ProcessResult r = run_zorve({"-d"}, {.input = "Hi\x01X there\x0cYnew\x0fRZ!"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Hi[enter] there[cls]" + Cls + "new[menu]!");
    EXPECT_EQ(r.err, Startup);
}

TEST(OansiReaders, PreviewWithoutKeysDoesNotWait) {
    TempDir dir;
    write_file(dir.file("screen.bbs"), "a\x01" "b\x0c" "c\x0fR" "d");
    ProcessResult r = run_zorve({"-d", dir.file("screen.bbs")}, {.stdin_path = "/dev/null"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a[enter]b[cls]" + Cls + "c[menu]d");
}

// On a terminal each token is on the screen before the preview waits, and
// the screen is cleared only after the key.
TEST(OansiReaders, PreviewPausesOnATerminal) {
    TempDir dir;
    write_file(dir.file("screen.bbs"), "Page one\x01 after\x0c" "Menu: \x0fRYN\r\nthe end");
    PtySession session({"-d", dir.file("screen.bbs")});

    ASSERT_TRUE(session.wait_for("Page one[enter]"));
    EXPECT_TRUE(session.stays_quiet());
    session.send("k");

    std::size_t mark = session.screen().size();
    ASSERT_TRUE(session.wait_for(" after[cls]", mark));
    EXPECT_TRUE(session.stays_quiet());
    EXPECT_EQ(session.screen().find(Cls, mark), std::string::npos);
    session.send("k");

    mark = session.screen().size();
    ASSERT_TRUE(session.wait_for(Cls + "Menu: [menu]", mark));
    EXPECT_TRUE(session.stays_quiet());
    session.send("k");

    ASSERT_TRUE(session.wait_for("YN\r\nthe end", mark));
    EXPECT_EQ(session.wait_exit(), 0);
}

// The same with the screen typed on the terminal itself: the pause shows
// its token, then takes the next typed byte as the key.
TEST(OansiReaders, PreviewOfTheTerminalsOwnInput) {
    PtySession session({"-d"});
    session.send("Hi\x01");
    ASSERT_TRUE(session.wait_for("Hi[enter]"));
    EXPECT_TRUE(session.stays_quiet());
    std::size_t mark = session.screen().size();
    session.send(std::string("Xdone") + '\0');
    ASSERT_TRUE(session.wait_for("done", mark));
    EXPECT_EQ(session.screen().find('X', mark), std::string::npos);
    EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
