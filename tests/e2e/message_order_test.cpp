// Messages and converted bytes: where one can see both in one place (one
// pipe, one file), each message stands right after the bytes written before
// it; where the two streams go apart, each keeps its own order in full.
#include <gtest/gtest.h>

#include <string>

#include "frame/command_line.h"
#include "support/process.h"

namespace {

const std::string Startup = StartupLine;
const std::string Unsupported = "Unsupported ANSIcode: ";

std::string repeated(const std::string& piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += piece;
    return s;
}

TEST(MessageOrder, TwoFilesGetEveryByteAndEveryMessageInOrder) {
    TempDir dir;
    // Far more messages than one buffer of them holds.
    const int n = 30000;
    ProcessResult r = run_zorve({"-t"}, {.input = repeated("x\x1b[sy\x1b[u", n),
                                         .stdout_path = dir.file("out")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("out")), repeated("x\x1b[0sy\x1b[0u", n));
    EXPECT_TRUE(r.err == Startup + repeated(Unsupported + "s\n" + Unsupported + "u\n", n))
        << r.err.size() << " bytes of messages";
}

TEST(MessageOrder, OneFileGetsEachMessageInItsPlace) {
    TempDir dir;
    ProcessResult r = run_zorve({"-t"}, {.input = "a\x1b[sb\x1b[uc", .stdout_path = dir.file("both"),
                                         .merge_stderr = true});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("both")),
              Startup + "a\x1b[0" + Unsupported + "s\nsb\x1b[0" + Unsupported + "u\nuc");
}

// Into a pipe the output goes in larger blocks than into a file; a message
// between them still stands where it was written, in a file and in a pipe.
TEST(MessageOrder, OnePipeOrFileGetsEachMessageInItsPlaceAcrossBlocks) {
    const std::string text(100000, 'x');
    std::string input, expected = Startup;
    for (int i = 0; i < 8; ++i) {
        input += text + "\x1b[s";
        expected += text + "\x1b[0" + Unsupported + "s\ns";
    }
    TempDir dir;
    ProcessResult to_file = run_zorve({"-t"}, {.input = input, .stdout_path = dir.file("both"),
                                               .merge_stderr = true});
    EXPECT_EQ(to_file.status, 0);
    EXPECT_TRUE(read_file(dir.file("both")) == expected) << "into a file";
    ProcessResult to_pipe = run_zorve({"-t"}, {.input = input, .merge_stderr = true});
    EXPECT_EQ(to_pipe.status, 0);
    EXPECT_TRUE(to_pipe.out == expected) << "into a pipe";
}

}  // namespace
