// How art ends, end to end in every mode: a SAUCE trailer is no part of the
// screen, and a 0 byte that cuts off the picture is reported after what was
// converted, with status 1, while 0 bytes that only pad the file are not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "frame/command_line.h"
#include "support/process.h"
#include "support/pty_session.h"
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

// What every mode makes of an input that ends in one of the ways below:
// from a file in every mode, and from a pipe in the modes that convert
// (the preview and the runner show a pipe's bytes as they come, and find a
// trailer there by its ^Z alone). -o and -e copy the input byte for byte,
// trailer and all; none of the inputs holds a code that they translate.
struct EndCase {
    const char* name;
    std::string input;
    std::string ansi;          // what -t and -a write
    std::string shown;         // what -d and -r show
    std::string messages = {};  // what -t and -a say, after the start-up line
};

void expect_every_mode(const EndCase& c) {
    TempDir dir;
    for (const std::string mode : {"-t", "-a", "-o", "-e", "-d", "-r"}) {
        const bool ansi = mode == "-t" || mode == "-a";
        const bool copies = mode == "-o" || mode == "-e";
        const std::string out = ansi ? c.ansi : copies ? c.input : c.shown;
        const std::string err = Startup + (ansi ? c.messages : "");
        ProcessResult r = run_file(mode, c.input, dir);
        EXPECT_EQ(r.out, out) << c.name << " " << mode;
        EXPECT_EQ(r.err, err) << c.name << " " << mode;
        EXPECT_EQ(r.status, 0) << c.name << " " << mode;
        if (!ansi && !copies)
            continue;
        ProcessResult piped = run_zorve({mode}, {.input = c.input});
        EXPECT_EQ(piped.out, out) << c.name << " " << mode << " from a pipe";
        EXPECT_EQ(piped.err, err) << c.name << " " << mode << " from a pipe";
        EXPECT_EQ(piped.status, 0) << c.name << " " << mode << " from a pipe";
    }
}

// The last 128 bytes, when they begin "SAUCE00", are the record, with the
// comment block that its count names before it: a trailer without a ^Z,
// as editors of today write it. Its bytes (the size 268 is the bytes
// 0x0C 0x01, [cls] and [enter]; the 0 bytes that pad its texts) reach no
// display file.
TEST(ArtEnd, ARecordWithoutItsZIsATrailerInEveryMode) {
    const std::string Record = sauce_record();
    const EndCase cases[] = {
        {"after a blank", "art " + Record, "art ", "art "},
        {"after ESC", "art" + ESC + Record, "art" + ESC, "art" + ESC},
        {"with the comment lines that its count names", "art " + Commented.substr(1), "art ", "art "},
        {"whose count names lines that are not there", "art " + sauce_record({.comment_lines = 2}), "art ", "art "},
    };
    for (const EndCase& c : cases)
        expect_every_mode(c);
}

// A ^Z with nothing after it but a trailer or the end, more ^Z bytes among
// them, is the end-of-file mark that DOS editors wrote: no character.
TEST(ArtEnd, TheEndOfFileMarkIsNoCharacter) {
    const EndCase cases[] = {
        {"before a trailer", "art\x1a" + Trailer, "art", "art"},
        {"several at the end", "art\r\n\x1a\x1a\x1a", "art\r\n", "art\r\n"},
        {"before a trailer that another screen follows", "one\x1a\x1a" + Trailer + "two", "onetwo", "onetwo"},
    };
    for (const EndCase& c : cases)
        expect_every_mode(c);
}

// A ^Z followed by "SAUCE00" or "COMNT" begins a trailer wherever it
// stands: where it ends a sequence (reported, as the unsupported sequence
// it is) or follows a lone ESC, those are written as they were, and the
// trailer is skipped. Found from the end, a trailer's comment lines are as
// many as its record counts, whatever they begin with.
TEST(ArtEnd, ATrailerBeginsWhereverItsZStands) {
    const std::string Unsupported = "Unsupported ANSIcode: \x1a\n";
    const std::string Sequence = ESC + "[1;";
    const EndCase cases[] = {
        {"ending a sequence", "art" + Sequence + Trailer, "art" + Sequence + "0\x1a", "art" + Sequence, Unsupported},
        {"ending a sequence, another screen after it", "one" + Sequence + Trailer + "two",
         "one" + Sequence + "0\x1atwo", "one" + Sequence + "two", Unsupported},
        {"after a lone ESC", "one" + ESC + Trailer + "two", "one" + ESC + "\x1atwo", "one" + ESC + "two"},
        {"a comment line that begins with the record's id",
         "art" + sauce_trailer({}, {"SAUCE00 begins this comment", "\x06\x02, \x0c\x01 and \x16\x01\x1f"}), "art",
         "art"},
    };
    for (const EndCase& c : cases)
        expect_every_mode(c);
}

// The same bytes give the same answer from a file and from a pipe, wherever
// a read of the pipe ends: after the 0 byte the rest is read on to the end,
// without converting it.
TEST(ArtEnd, TheNulReportIsTheSameFromAFileAndFromAPipe) {
    const std::string Art(65535, 'a');
    const struct {
        const char* name;
        std::string input;
        bool reported;
    } cases[] = {
        {"65 535 bytes of art, a NUL and 40 more bytes", Art + '\0' + std::string(40, 'b'), true},
        {"then 0 bytes and the end-of-file mark", Art + '\0' + std::string(40, '\0') + "\x1a", false},
        {"then 0 bytes, end-of-file marks and a trailer", Art + '\0' + std::string(40, '\0') + "\x1a\x1a" + Trailer,
         false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        for (const std::string mode : {"-t", "-o", "-e", "-d", "-r"}) {
            const std::string err = Startup + (c.reported ? nul_cut_message(Art.size()) : "");
            ProcessResult r = run_file(mode, c.input, dir);
            EXPECT_EQ(r.status, c.reported ? 1 : 0) << c.name << " " << mode;
            EXPECT_EQ(r.err, err) << c.name << " " << mode;
            if (mode == "-r")
                continue;  // -r needs a file
            ProcessResult piped = run_zorve({mode}, {.input = c.input});
            EXPECT_EQ(piped.status, c.reported ? 1 : 0) << c.name << " " << mode << " from a pipe";
            EXPECT_EQ(piped.err, err) << c.name << " " << mode << " from a pipe";
        }
    }
}

// The ends of real screens: n-silove with a sequence that its trailer
// cuts; with the end-of-file mark of DOS before the ^Z of its trailer; and
// as editors of today write it, with a blank in place of that ^Z. zorve
// converts each as it converts n-silove itself (the sequence written as it
// is, the blank as a blank); the scan finds the record and no glyph; the
// batch converts each with -t, as zorve does.
TEST(ArtEnd, RealScreensThroughZorveTheScanAndTheBatch) {
    const std::string Built = std::filesystem::path(ZORVE_BINARY).parent_path().string();
    const std::string original = test_data("corpus/nail/n-silove.ans");
    const std::string screen = read_file(original);
    const std::size_t mark = screen.find("\x1aSAUCE00");
    ASSERT_NE(mark, std::string::npos);
    const std::string art = screen.substr(0, mark), record = screen.substr(mark + 1);
    const std::string Sauce = "sauce: title \"ansilove\", author \"nail\", group \"blocktronics\", date \"20181209\", "
                              "width 80, iCE colours off, at offset ";
    const std::string Unsupported = "unsupported: 1 ESC[...\\x1a, first at offset " + std::to_string(art.size()) +
                                    ": passed on with its values, and what the caller's terminal makes of it "
                                    "depends on the terminal";
    const struct {
        const char* file;  // in the order of the scan and the batch
        std::string bytes;
        std::string added;  // what -t and -a write after n-silove's display file
        std::vector<std::string> scan;   // its lines, each after the name
        std::vector<std::string> batch;  // the same
    } screens[] = {
        {"cut.ans", art + ESC + "[1;\x1a" + record, ESC + "[1;0\x1a",
         {Sauce + std::to_string(art.size() + 4), Unsupported}, {"converted with -t", Unsupported}},
        {"marked.ans", art + "\x1a\x1a" + record, "", {Sauce + std::to_string(art.size() + 1), "ok: nothing needs attention"},
         {"converted with -t"}},
        {"unmarked.ans", art + " " + record, " ",
         {Sauce + std::to_string(art.size() + 1) + ", with no ^Z before it", "ok: nothing needs attention"},
         {"converted with -t"}},
    };
    TempDir dir;
    const std::string src = dir.file("src"), out = dir.file("out");
    std::filesystem::create_directories(src);
    std::string scan_expected, batch_expected;
    for (const auto& s : screens) {
        const std::string path = src + "/" + s.file;
        write_file(path, s.bytes);
        for (const std::string mode : {"-t", "-a"}) {
            ProcessResult r = run_zorve({mode, path});
            EXPECT_EQ(r.status, 0) << s.file << " " << mode;
            EXPECT_TRUE(r.out == run_zorve({mode, original}).out + s.added) << s.file << " " << mode;
        }
        for (const std::string& line : s.scan)
            scan_expected += path + ": " + line + "\n";
        for (const std::string& line : s.batch)
            batch_expected += path + ": " + line + "\n";
    }
    ProcessResult scanned = run_zorve({src}, {.program = Built + "/zorve-scan"});
    EXPECT_EQ(scanned.out, scan_expected);
    EXPECT_EQ(scanned.status, 1);  // the sequence needs attention
    ProcessResult batch = run_zorve({"-j", "1", src, out}, {.program = Built + "/zorve-batch"});
    EXPECT_EQ(batch.err, batch_expected + "zorve-batch: 2 converted, 1 converted with warnings, 0 failed\n");
    EXPECT_EQ(batch.status, 0);
    for (const auto& s : screens) {
        const std::string name = std::string(s.file, std::strlen(s.file) - 4);
        EXPECT_TRUE(read_file(out + "/" + name + ".bbs") == run_zorve({"-t", src + "/" + s.file}).out) << s.file;
    }
}

// The message follows what was converted, where the two streams meet.
TEST(ArtEnd, TheMessageComesAfterTheConvertedBytes) {
    ProcessResult r = run_zorve({"-t"}, {.input = "\x1b[sart" + std::string(1, '\0') + "more", .merge_stderr = true});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Startup + ESC + "[0" + "Unsupported ANSIcode: s\n" + "sart" + nul_cut_message(6));
}

// From a pipe the rest of the input is read on after the 0 byte, as from a
// file: art that a second writer sends later is a cut, and 0 bytes and a
// trailer sent later are padding. Only a terminal is never waited for.
TEST(ArtEnd, APipeIsReadOnAfterThe0ByteAsAFileIs) {
    struct Case {
        const char* name;
        std::string later;  // what the writer sends after a pause
        bool reported;
    } cases[] = {
        {"art", "more art", true},
        {"0 bytes and a trailer", std::string(40, '\0') + Trailer, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string fifo = dir.file("fifo");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::thread writer([&] {
            int fd = open(fifo.c_str(), O_WRONLY);
            if (fd < 0)
                return;
            (void)!write(fd, "art\0", 4);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            (void)!write(fd, c.later.data(), c.later.size());
            close(fd);
        });
        ProcessResult r = run_zorve({"-t"}, {.stdin_path = fifo, .time_limit_ms = 20000});
        writer.join();
        EXPECT_EQ(r.status, c.reported ? 1 : 0) << c.name;
        EXPECT_EQ(r.out, "art") << c.name;
        EXPECT_EQ(r.err, Startup + (c.reported ? nul_cut_message(3) : "")) << c.name;
    }
}

TEST(ArtEnd, ATerminalIsNotWaitedForAfterThe0Byte) {
    PtySession pty({"-t"});
    pty.send(std::string("art\0", 4));  // and the terminal stays open
    EXPECT_EQ(pty.wait_exit(), 0);
    EXPECT_NE(pty.screen().find("art"), std::string::npos);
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
