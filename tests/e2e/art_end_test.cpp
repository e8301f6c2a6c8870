// How art ends, end to end in every mode: a SAUCE trailer is no part of the
// screen, and a 0 byte that cuts off the picture is reported after what was
// converted, with status 1, while 0 bytes that only pad the file are not.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/command_line.h"
#include "support/process.h"
#include "support/sauce_files.h"

namespace {

const std::string Startup = StartupLine;
const std::string ESC = "\x1b";

const std::string Trailer = sauce_trailer();
const std::string Commented = sauce_trailer({}, {std::string(64, '\x0c')});

// What each mode writes for "one", a trailer with comments, "two".
struct ModeCase {
    const char* mode;
    std::string second_screen;
};

const ModeCase Modes[] = {
    {"-t", "onetwo"}, {"-a", "onetwo"}, {"-o", "one" + Commented + "two"},
    {"-e", "one" + Commented + "two"}, {"-d", "onetwo"}, {"-r", "onetwo"},
};

ProcessResult run_file(const std::string& mode, const std::string& input, const TempDir& dir) {
    write_file(dir.file("input"), input);
    return run_zorve({mode, dir.file("input")}, {.cwd = dir.path(), .stdin_path = "/dev/null"});
}

TEST(ArtEnd, ATrailerIsSkippedOrCopiedAndTheNextScreenConverts) {
    TempDir dir;
    for (const ModeCase& m : Modes) {
        ProcessResult r = run_file(m.mode, "one" + Commented + "two", dir);
        EXPECT_EQ(r.status, 0) << m.mode;
        EXPECT_EQ(r.out, m.second_screen) << m.mode;
        EXPECT_EQ(r.err, Startup) << m.mode;
        // Cut short, it ends the input with nothing of it written.
        r = run_file(m.mode, "one" + Trailer.substr(0, 40), dir);
        EXPECT_EQ(r.status, 0) << m.mode;
        EXPECT_EQ(r.out.substr(0, 3), "one") << m.mode;
    }
}

struct NulCase {
    const char* name;
    std::string after;  // the bytes after "art" and a 0 byte
    bool reported;
};

const NulCase NulCases[] = {
    {"text follows", "more art", true},
    {"0 bytes, then text", std::string(300, '\0') + "x", true},
    {"0 bytes alone to the end", std::string(300, '\0'), false},
    {"nothing follows", "", false},
    {"0 bytes and a trailer", std::string(5, '\0') + Commented, false},
    {"a trailer, then text", Trailer + "another screen", true},
    {"a ^Z that begins no trailer", "\x1a" "SAUCE0x", true},
    {"a trailer cut short", Trailer.substr(0, 50), false},
};

TEST(ArtEnd, A0ByteThatCutsOffArtIsReportedInEveryMode) {
    TempDir dir;
    for (const ModeCase& m : Modes) {
        for (const NulCase& c : NulCases) {
            const std::string input = "art" + std::string(1, '\0') + c.after;
            ProcessResult r = run_file(m.mode, input, dir);
            EXPECT_EQ(r.out, "art") << m.mode << " " << c.name;
            EXPECT_EQ(r.status, c.reported ? 1 : 0) << m.mode << " " << c.name;
            EXPECT_EQ(r.err, Startup + (c.reported ? nul_cut_message(3) : "")) << m.mode << " " << c.name;
            if (std::string(m.mode) == "-r")
                continue;  // -r needs a file
            ProcessResult piped = run_zorve({m.mode}, {.input = input});
            EXPECT_EQ(piped.status, r.status) << m.mode << " " << c.name << " from a pipe";
            EXPECT_EQ(piped.err, r.err) << m.mode << " " << c.name << " from a pipe";
        }
    }
}

TEST(ArtEnd, A0ByteInsideATrailerEndsNothing) {
    TempDir dir;
    for (const ModeCase& m : Modes) {
        ProcessResult r = run_file(m.mode, "one" + Trailer + "two", dir);
        EXPECT_EQ(r.status, 0) << m.mode;
        EXPECT_NE(r.out.find("two"), std::string::npos) << m.mode;
    }
}

// The message follows what was converted, where the two streams meet.
TEST(ArtEnd, TheMessageComesAfterTheConvertedBytes) {
    ProcessResult r = run_zorve({"-t"}, {.input = "\x1b[sart" + std::string(1, '\0') + "more", .merge_stderr = true});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Startup + ESC + "[0" + "Unsupported ANSIcode: s\n" + "sart" + nul_cut_message(6));
}

// A pipe is never waited for: only the bytes it has given count. This one
// stays open behind its bytes, so a reader that waited would hang.
TEST(ArtEnd, APipeIsNotWaitedForAfterThe0Byte) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int writer = open(fifo.c_str(), O_RDWR);  // keeps the pipe open, never blocks
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "art\0", 4), 4);
    ProcessResult r = run_zorve({"-t"}, {.stdin_path = fifo});
    close(writer);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "art");
    EXPECT_EQ(r.err, Startup);
}

// In -r the script current at the 0 byte is the one looked at, and its
// offsets are counted.
TEST(ArtEnd, TheRunnerReportsTheScriptItStoppedIn) {
    TempDir dir;
    write_file(dir.file("first.bbs"), "first \x0fSsecond\n");
    write_file(dir.file("second.bbs"), "second" + std::string(1, '\0') + "never shown");
    ProcessResult r = run_zorve({"-r", dir.file("first.bbs")}, {.cwd = dir.path(), .stdin_path = "/dev/null"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "first second");
    EXPECT_EQ(r.err, Startup + nul_cut_message(6));
}

}  // namespace
