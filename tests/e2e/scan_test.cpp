// zorve-scan on small files, one for each kind of finding, and on the
// files it cannot read; the findings are lines of the form FILE: word: details.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/process.h"
#include "support/sauce_files.h"

namespace {

const std::string ScanBinary = (std::filesystem::path(ZORVE_BINARY).parent_path() / "zorve-scan").string();
const std::string ESC = "\x1b";

ProcessResult scan(const std::vector<std::string>& args, const ProcessOptions& options = {}) {
    ProcessOptions with = options;
    with.program = ScanBinary;
    return run_zorve(args, with);
}

struct ScanCase {
    const char* name;  // also the file's name
    std::string art;
    std::string findings;  // every line, each after "NAME: "
};

const ScanCase Cases[] = {
    {"clean", ESC + "[1;33mHello\r\n", "ok: nothing needs attention\n"},
    {"sauce", "art" + sauce_trailer({.title = "Big \"one\"", .author = "Me", .group = "Us\x01", .flags = 1}),
     "sauce: title \"Big \\x22one\\x22\", author \"Me\", group \"Us\\x01\", date \"20240131\", width 80, "
     "iCE colours on, at offset 3\n"
     "ok: nothing needs attention\n"},
    {"comments", "art" + sauce_trailer({}, {"made for the board", "second line"}),
     "sauce: title \"Title\", author \"Artist\", group \"Group\", date \"20240131\", width 80, "
     "iCE colours off, 2 comment lines, at offset 3\n"
     "ok: nothing needs attention\n"},
    {"cut-trailer", "art" + sauce_trailer().substr(0, 60),
     "malformed-sauce: the trailer at offset 3 is cut off by the end of the file\n"},
    {"too-many-comments", "art\x1a" "COMNT" + std::string(255 * 64, 'c') + "rest",
     "malformed-sauce: the trailer at offset 3 holds 255 comment lines and no record after them\n"},
    {"count-mismatch", "art" + sauce_trailer({.comment_lines = 3}, {"one"}),
     "sauce: title \"Title\", author \"Artist\", group \"Group\", date \"20240131\", width 80, "
     "iCE colours off, 1 comment line, at offset 3\n"
     "malformed-sauce: the record at offset 3 counts 3 comment lines, and its trailer holds 1\n"},
    {"wide-record", "art" + sauce_trailer({.width = 132}),
     "sauce: title \"Title\", author \"Artist\", group \"Group\", date \"20240131\", width 132, "
     "iCE colours off, at offset 3\n"
     "width: the record at offset 3 gives the art 132 columns: the board's screen has 80\n"},
    {"nul", "top" + std::string(1, '\0') + "bottom" + std::string(4, '\0') + sauce_trailer(),
     "sauce: title \"Title\", author \"Artist\", group \"Group\", date \"20240131\", width 80, "
     "iCE colours off, at offset 14\n"
     "nul: a NUL byte at offset 3 ends the conversion, and 6 bytes of art after it are not converted\n"
     "lost: converted with -t, the board's form of the picture leaves out the art after the NUL; "
     "-o does not give it back as it was\n"},
    {"nul-padding", "art" + std::string(300, '\0'), "ok: nothing needs attention\n"},
    {"guarded", "\x06 spade \x10 arrow \x06", "guarded: 3 control bytes drawn as characters (^F 2, ^P 1), "
                                             "first at offsets 0, 8, 16: -a shows them by a ^Y repeat, -t leaves "
                                             "them to the board as its codes\n"
                                             "advice: convert with -a\n"},
    {"blanked", "note \x0e here\x1a" "x",
     "blanked: 2 control bytes drawn as characters (^N 1, ^Z 1), first at offsets 5, 11: -a makes blanks of "
     "them, -t leaves them to the board as its codes\n"
     "advice: convert with -a\n"
     "lost: converted with -a, the board's form of the picture leaves out 2 characters that become blanks or "
     "codes; -o does not give it back as it was\n"},
    {"codes", "smile \x01 and \x0c",
     "codes: 2 control bytes drawn as characters (^A 1, ^L 1), first at offsets 6, 12: the board takes them "
     "as its codes, with -t and -a alike\n"
     "lost: converted with -t, the board's form of the picture leaves out 1 character that becomes a blank or "
     "a code; -o does not give it back as it was\n"},
    {"unsupported", ESC + "[?7h" + ESC + "[s" + ESC + "[u" + ESC + "[s" + ESC + "[1;255;0;0t" + ESC + "[3x",
     "unsupported: 1 ESC[...? (a private mode such as ESC[?7h), first at offset 0: passed on with its values, "
     "and -t ends it at the ?, so the rest of it follows as text; a terminal that reads sequences as DEC's did "
     "ignores it all, others show that text\n"
     "unsupported: 2 ESC[...s (save the cursor position), first at offsets 5, 11: passed on with its values, "
     "and the caller's terminal saves the cursor position\n"
     "unsupported: 1 ESC[...t (a 24-bit colour), first at offset 14: passed on with its values, and terminals "
     "that know it change the colour, others ignore it\n"
     "unsupported: 1 ESC[...u (restore the cursor position), first at offset 8: passed on with its values, "
     "and the caller's terminal puts the cursor back where it was saved\n"
     "unsupported: 1 ESC[...x, first at offset 26: passed on with its values, and what the caller's terminal "
     "makes of it depends on the terminal\n"},
    {"removed", "a" + ESC + "[0;68;100;13p",
     "removed: 1 keyboard reassignment ESC[...p, first at offset 1: dropped by -t and -a\n"},
    {"dropped-colour", ESC + "[0;7m" + ESC + "[4;31m" + ESC + "[7m" + ESC + "[38;5;1m",
     "dropped-colour: 4 colour values that oAnsi cannot hold (4 underline 1, 7 reverse video 2, 38 extended "
     "foreground colour 1): -t and -a leave the colour as it was\n"
     "lost: converted with -t, the board's form of the picture leaves out the colour values it cannot hold; "
     "-o does not give it back as it was\n"},
    {"position", ESC + "[300;2H" + ESC + "[1;90H",
     "position: 1 cursor position beyond row or column 255 (the first row 300, column 2), first at offset 0: "
     "oAnsi holds row and column in a byte each, so they are written as their low 8 bits\n"
     "width: 1 cursor position beyond column 80, first at offset 8: the board's screen has 80 columns\n"
     "lost: converted with -t, the board's form of the picture leaves out the cursor positions beyond 255; -o "
     "does not give it back as it was\n"},
    {"ice", ESC + "[5;44m" + ESC + "[5m" + "bright" + sauce_trailer({.flags = 1}),
     "sauce: title \"Title\", author \"Artist\", group \"Group\", date \"20240131\", width 80, "
     "iCE colours on, at offset 17\n"
     "ice: a SAUCE record asks for iCE colours, and the art turns blink on 2 times: the board shows blinking "
     "characters where the art means a bright background\n"},
    {"end-of-file-mark", "art\r\n\x1a", "ok: nothing needs attention\n"},
};

TEST(Scan, EachKindOfFinding) {
    TempDir dir;
    for (const ScanCase& c : Cases) {
        const std::string file = dir.file(c.name);
        write_file(file, c.art);
        ProcessResult r = scan({file});
        std::string expected;
        for (std::size_t at = 0, end; at < std::string(c.findings).size(); at = end + 1) {
            end = std::string(c.findings).find('\n', at);
            expected += file + ": " + std::string(c.findings).substr(at, end + 1 - at);
        }
        EXPECT_EQ(r.out, expected) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(r.status, c.findings.starts_with("ok:") || c.findings.ends_with("ok: nothing needs attention\n") ? 0 : 1)
            << c.name;
    }
}

// Where the scan passes runs of repeated sequences by its shortcut, the
// findings between them keep their offsets, from a file and from a pipe.
TEST(Scan, LongArtFromAFileAndFromStandardInput) {
    std::string block;
    for (int i = 0; i < 3000; ++i)
        block += ESC + "[0;1;3" + std::to_string(i % 8) + "m\xdb\xdb" + ESC + "[5C" + (i % 10 == 0 ? "\r\n" : "");
    const std::size_t glyph = block.size();
    const std::string art = block + "\x10" + block + ESC + "[7m" + block + ESC + "[5m";
    TempDir dir;
    write_file(dir.file("long.ans"), art + sauce_trailer({.flags = 1}));
    ProcessResult from_file = scan({dir.file("long.ans")});
    EXPECT_EQ(from_file.status, 1);
    EXPECT_NE(from_file.out.find("guarded: 1 control byte drawn as a character (^P 1), first at offset " +
                                 std::to_string(glyph) + ":"),
              std::string::npos)
        << from_file.out;
    EXPECT_NE(from_file.out.find("(7 reverse video 1)"), std::string::npos) << from_file.out;
    EXPECT_NE(from_file.out.find("turns blink on 1 time:"), std::string::npos) << from_file.out;

    ProcessResult piped = scan({"-"}, {.input = art + sauce_trailer({.flags = 1})});
    // The same lines, each with the name "-".
    const std::string name = dir.file("long.ans");
    std::string renamed;
    for (std::size_t at = 0, next; at < from_file.out.size(); at = next) {
        next = from_file.out.find(name, at + 1);
        renamed += '-';
        renamed += from_file.out.substr(at + name.size(), next == std::string::npos ? next : next - at - name.size());
    }
    EXPECT_EQ(piped.out, renamed);
    EXPECT_EQ(piped.status, 1);
}

TEST(Scan, SeveralFilesAndTheExitStatus) {
    TempDir dir;
    write_file(dir.file("good"), "plain");
    write_file(dir.file("glyph"), "\x06");
    ProcessResult r = scan({dir.file("good"), dir.file("good")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dir.file("good") + ": ok: nothing needs attention\n" + dir.file("good") +
                         ": ok: nothing needs attention\n");
    r = scan({dir.file("glyph"), dir.file("good")});
    EXPECT_EQ(r.status, 1);
    // A file that cannot be read is named with the reason; the others are
    // still scanned, and the status is 2.
    r = scan({dir.file("missing"), dir.path(), dir.file("glyph")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zorve-scan: " + dir.file("missing") + ": No such file or directory\n" + "zorve-scan: " +
                         dir.path() + ": Is a directory\n");
    EXPECT_NE(r.out.find(dir.file("glyph") + ": advice: convert with -a\n"), std::string::npos) << r.out;
}

TEST(Scan, WrongCalls) {
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"-x", "file"}, {"--"}}) {
        ProcessResult r = scan(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: zorve-scan FILE..."), std::string::npos) << r.err;
    }
    ProcessResult help = scan({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: zorve-scan FILE...")) << help.out;
}

}  // namespace
