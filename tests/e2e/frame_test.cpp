// The binary's command line, input, output and exit statuses, end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/command_line.h"
#include "support/process.h"

namespace {

// Expected standard error is built as this line plus the message of the case, so a test that
// compares the whole of it also proves that nothing else was written there.
const std::string Startup = StartupLine;

TEST(Frame, UsageWhenNothingOrQuestionMarkIsGiven) {
    // The third list shows that a first argument merely beginning with a question mark is enough,
    // whatever follows it. The input is there to be ignored: if it were converted, it would turn
    // up in the output.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"?"}, {"?file", "-a"}}) {
        ProcessResult r = run_zorve(args, {.input = "not read"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, Startup + UsageText);
    }
    // The usage text, byte for byte.
    EXPECT_EQ(std::string(UsageText),
              "\nUsage: ZORVE [-taoed] <infile>\n"
              " -t = convert from Ansi to oAnsi (default)\n"
              "        (leaves possible OPUS control codes as they are)\n"
              " -a = convert from Ansi to oAnsi\n"
              "        (prefixes possible OPUS control codes with an ^Y)\n"
              " -o = convert from oAnsi to Ansi\n"
              " -e = convert from oAnsi to OECC\n"
              " -d = convert from oAnsi to displayformat\n"
              " -r = run an oAnsi file\n");
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(Startup.rfind("ZORVE v1.0", 0), 0u);
    EXPECT_EQ(Startup.back(), '\n');
}

TEST(Frame, FrameFailures) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"-r without a file", {"-r"}, "-r needs a filename\n"},
        {"-R without a file", {"-R"}, "-r needs a filename\n"},
        {"missing file, name as typed", {"-a", "no/such.ans"}, "Couldn't open no/such.ans\n"},
        {"missing file in -r", {"-r", "nofile"}, "Couldn't open nofile\n"},
    };
    for (const auto& c : cases) {
        // The directory is new and empty, so neither of the named files can exist in it.
        ProcessResult r = run_zorve(c.args, {.cwd = dir.path()});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, Startup + c.err) << c.name;
    }
}

TEST(Frame, SwitchAndFileName) {
    TempDir dir;
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    const std::string code = "a\x06" "b";  // ^F: guarded only in -a
    const std::string guarded = "a\x19\x06\x01" "b";
    write_file(dir.file("f"), code);
    // This file has to exist for the case where -o stands second and is taken as a file name.
    // Likewise a exists but b and c do not, so the case of three arguments passes only if the
    // first is the one read.
    write_file(dir.file("-o"), code);
    write_file(dir.file("a"), code);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"-A folds to -a", {"-A", "f"}, guarded},
        {"-x is -t", {"-x", "f"}, code},
        {"lone minus is -t", {"-", "f"}, code},
        {"switch after the file is ignored", {"f", "-a"}, code},
        {"file named -o", {"-a", "-o"}, guarded},
        {"three arguments", {"a", "b", "c"}, code},
    };
    for (const auto& c : cases) {
        ProcessResult r = run_zorve(c.args, {.cwd = dir.path()});
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, Startup) << c.name;
    }
}

TEST(Frame, StandardInputIsBinary) {
    // The length counts all 18 bytes, 10 before the split and 8 after it. Bytes follow the first
    // 0x1A, so a reader that took it for the end of the file would lose them.
    const std::string data = std::string("line\r\nend\x1a" "after\x1a\n\xff", 18);
    for (const char* mode : {"-t", "-a"}) {
        ProcessResult r = run_zorve({mode}, {.input = data});
        EXPECT_EQ(r.status, 0);
        std::string expected = data;
        // Only -a changes the data: each 0x1A comes out as a space, and the line ends and 0xFF
        // stay as they are.
        if (std::string(mode) == "-a")
            for (auto& c : expected)
                if (c == '\x1a')
                    c = ' ';
        EXPECT_EQ(r.out, expected) << mode;
    }
}

TEST(Frame, CorpusConvertsByteForByte) {
    // Fixtures written by this program and checked by hand for n-silove.
    for (const auto& file : corpus_files()) {
        // Fixtures are found by the stem alone, such as n-silove.t.bbs, so corpus files in
        // different directories need different stems.
        std::string name = std::filesystem::path(file).stem().string();
        for (const char* mode : {"t", "a"}) {
            ProcessResult r = run_zorve({std::string("-") + mode, file});
            // Empty for a file that converts whole. Otherwise the run must end with status 1 and
            // this message, and its output must still match the fixture.
            const std::string cut = corpus_nul_cut_message(file);
            EXPECT_EQ(r.status, cut.empty() ? 0 : 1) << file;
            EXPECT_EQ(r.err, Startup + cut) << file;
            EXPECT_EQ(r.out, read_file(test_data("fixtures/ansi_to_oansi/" + name + "." + mode + ".bbs")))
                << file << " -" << mode;
        }
    }
}

TEST(Frame, MessagesKeepTheirPlaceAmongOutputBytes) {
    // The first sequence is passed through, with its message landing just before the final s. The
    // second is dropped whole, so only its message stands between c and d.
    std::string input = "ab\x1b[1;2sc\x1b[0;1;2;3pd";
    ProcessResult r = run_zorve({"-t"}, {.input = input, .merge_stderr = true});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Startup + "ab\x1b[1;2" "Unsupported ANSIcode: s\n" "sc" "Keyboard reassignment removed\n" "d");
}

TEST(Frame, ReadErrorIsNotAnEnd) {
    TempDir dir;
    // On Linux a directory can be opened for reading, but reading from it fails.
    ProcessResult r = run_zorve({"-t", dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(dir.path()), std::string::npos) << r.err;
}

TEST(Frame, WriteErrorIsNotSuccess) {
    // Writes to /dev/full fail for lack of space. So short a text may sit in a buffer until the
    // final flush, so that failure must count too.
    ProcessResult r = run_zorve({"-t"}, {.input = "some text", .stdout_path = "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
}

}  // namespace
