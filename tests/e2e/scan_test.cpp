// zorve-scan on small files, one for each kind of finding, and on the
// files it cannot read; the findings are lines of the form FILE: word: details.
// A tree of them is walked as zorve-batch walks it (batch_test.cpp shows
// both on the corpus).
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "support/process.h"
#include "support/sauce_files.h"

namespace {

const std::string ScanBinary = built_program("zorve-scan");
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
                                             "advice: convert with -a: 3 control bytes form no board code and "
                                             "are drawn as characters, first at offsets 0, 8, 16\n"},
    {"blanked", "note \x0e here\x1a" "x",
     "blanked: 2 control bytes drawn as characters (^N 1, ^Z 1), first at offsets 5, 11: -a makes blanks of "
     "them, -t leaves them to the board as its codes\n"
     "advice: convert with -a: 2 control bytes form no board code and are drawn as characters, first at "
     "offsets 5, 11\n"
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

// The lines, each after "NAME: ".
std::string named_lines(const std::string& name, const std::string& lines) {
    std::string named;
    for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
        end = lines.find('\n', at);
        named += name + ": " + lines.substr(at, end + 1 - at);
    }
    return named;
}

// Each case in a file of its own name, scanned alone: its lines, nothing on
// standard error, and status 0 only where nothing needs attention.
void expect_findings(const ScanCase* cases, std::size_t count) {
    TempDir dir;
    for (const ScanCase& c : std::span(cases, count)) {
        const std::string file = dir.file(c.name);
        write_file(file, c.art);
        ProcessResult r = scan({file});
        EXPECT_EQ(r.out, named_lines(file, c.findings)) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(r.status, c.findings.ends_with("ok: nothing needs attention\n") ? 0 : 1) << c.name;
    }
}

TEST(Scan, EachKindOfFinding) { expect_findings(Cases, std::size(Cases)); }

// A sysop's own menu holds the board's codes on purpose: ^F and a selector
// that has a token, ^O and a command letter with its argument, ^P and its
// letters, ^V and a video code. Those are codes, and need no -a; the same
// bytes that form no code, or stand among block characters, are drawn
// glyphs. A file with both says so on the advice line.
const ScanCase BoardCodeCases[] = {
    {"menu", "Welcome, " + ESC + "[1;37m\x06\x02" + ESC + "[0m of \x06\x03!\r\n Your choice: \x0fRYN\r\n"
     "\x0fUY\x0fSmain\r\n\x0fUN\x10LS\x0fT\r\n\x16\x01\x1fhi\x16\x08\x05\x0a.",
     "board-codes: 10 control bytes form whole board codes with their arguments (^F 2, ^O 5, ^P 1, ^V 2), "
     "first at offsets 16, 26, 45, 51, 54: -t leaves them to the board as its codes, -a shows them as "
     "characters\n"
     "ok: nothing needs attention\n"},
    {"drawn", ESC + "[0m\xdb\x06\x02\xdb \x0fr \x0fS \x0fU \x10LX \x10" "B \x16\x09 \x16\x16\x16 \x06\x08 \xb2\x0fT \x16\x08\x05",
     "guarded: 13 control bytes drawn as characters (^F 2, ^O 4, ^P 2, ^V 5), first at offsets 5, 9, 12, 15, 18: "
     "-a shows them by a ^Y repeat, -t leaves them to the board as its codes\n"
     "codes: 2 control bytes drawn as characters (^B 1, ^E 1), first at offsets 6, 41: the board takes them as "
     "its codes, with -t and -a alike\n"
     "advice: convert with -a: 13 control bytes form no board code and are drawn as characters, first at offsets "
     "5, 9, 12, 15, 18\n"},
    {"both", "\x06\x02 \xdb\x10\xdb \x0e",
     "guarded: 1 control byte drawn as a character (^P 1), first at offset 4: -a shows them by a ^Y repeat, -t "
     "leaves them to the board as its codes\n"
     "blanked: 1 control byte drawn as a character (^N 1), first at offset 7: -a makes blanks of them, -t leaves "
     "them to the board as its codes\n"
     "board-codes: 1 control byte forms a whole board code with its arguments (^F 1), first at offset 0: -t leaves "
     "them to the board as its codes, -a shows them as characters\n"
     "advice: convert with -a: 2 control bytes form no board code and are drawn as characters, first at offsets "
     "4, 7; 1 other forms a whole board code, first at offset 0, which -a shows as characters too: edit the art "
     "where they are meant as codes\n"
     "lost: converted with -a, the board's form of the picture leaves out 1 character that becomes a blank or a "
     "code; -o does not give it back as it was\n"},
};

TEST(Scan, BoardCodesAndDrawnGlyphs) { expect_findings(BoardCodeCases, std::size(BoardCodeCases)); }

// How art ends: a record without its ^Z, found from the end with the
// comment block that its count names, is a record that lacks its ^Z; the
// end-of-file mark before a trailer or the end is no glyph; a trailer that
// begins where a ^Z ends a sequence is a trailer, and the sequence is
// reported as it is.
const std::string Record = "sauce: title \"Title\", author \"Artist\", group \"Group\", date \"20240131\", width 80, "
                           "iCE colours off, ";
const ScanCase EndCases[] = {
    {"unmarked", "art " + sauce_record(),
     Record + "at offset 4, with no ^Z before it\nok: nothing needs attention\n"},
    {"unmarked-comments", "art " + sauce_trailer({}, {"made for the board"}).substr(1),
     Record + "1 comment line, at offset 4, with no ^Z before it\nok: nothing needs attention\n"},
    {"marked", "art\x1a" + sauce_trailer(), Record + "at offset 4\nok: nothing needs attention\n"},
    {"marks-at-the-end", "art\x1a\x1a\x1a", "ok: nothing needs attention\n"},
    {"in-a-sequence", "art" + ESC + "[1;" + sauce_trailer(),
     Record + "at offset 7\n"
              "unsupported: 1 ESC[...\\x1a, first at offset 3: passed on with its values, and what the caller's "
              "terminal makes of it depends on the terminal\n"},
    {"comment-with-the-id", "art" + sauce_trailer({}, {"SAUCE00 begins this comment", "second line"}),
     Record + "2 comment lines, at offset 3\nok: nothing needs attention\n"},
};

TEST(Scan, HowArtEnds) { expect_findings(EndCases, std::size(EndCases)); }

// NULs that stand for blank cells among the characters of the picture, as
// renderers draw them, are told from a NUL that cuts the art: a run at the
// start of the file, after a control byte, with a control byte after it,
// or art right after a trailer, make a cut.
const ScanCase NulCases[] = {
    {"blank-cells", ESC + "[1;31m\xdb\xdb" + std::string(3, '\0') + "\xdb" + ESC + "[0m\r\n" + std::string(2, '\0') +
     "\xdb\xdb" + std::string(1, '\0') + "\r\n\xdc" + std::string(4, '\0') + sauce_trailer(),
     "sauce: title \"Title\", author \"Artist\", group \"Group\", date \"20240131\", width 80, "
     "iCE colours off, at offset 31\n"
     "nul-blanks: 6 NUL bytes in 3 runs stand for blank cells among the characters of the picture, first at "
     "offsets 9, 19, 23: zorve ends the conversion at the first, and 12 bytes of art after it are not converted; "
     "zorve-batch -b writes them as blanks\n"
     "lost: converted with -t, the board's form of the picture leaves out the art after the NUL; -o does not "
     "give it back as it was\n"},
    {"line-start-only", "top\r\n" + std::string(1, '\0') + "rest",
     "nul: a NUL byte at offset 5 ends the conversion, and 4 bytes of art after it are not converted\n"
     "lost: converted with -t, the board's form of the picture leaves out the art after the NUL; -o does not "
     "give it back as it was\n"},
    {"at-the-start", std::string(1, '\0') + "RIFFy art",
     "nul: a NUL byte at offset 0 ends the conversion, and 9 bytes of art after it are not converted\n"
     "lost: converted with -t, the board's form of the picture leaves out the art after the NUL; -o does not "
     "give it back as it was\n"},
    {"control-after", "\xdb" + std::string(2, '\0') + "\xdb\xdb" + std::string(1, '\0') + "\x01\x01P",
     "nul: a NUL byte at offset 1 ends the conversion, and 5 bytes of art after it are not converted\n"
     "lost: converted with -t, the board's form of the picture leaves out the art after the NUL; -o does not "
     "give it back as it was\n"},
    {"after-a-trailer", "art" + std::string(1, '\0') + "\x1a" + sauce_record() + "next picture",
     "sauce: title \"Title\", author \"Artist\", group \"Group\", date \"20240131\", width 80, "
     "iCE colours off, at offset 4\n"
     "nul: a NUL byte at offset 3 ends the conversion, and 12 bytes of art after it are not converted\n"
     "lost: converted with -t, the board's form of the picture leaves out the art after the NUL; -o does not "
     "give it back as it was\n"},
};

TEST(Scan, NulsThatStandForBlankCellsAndNulsThatCut) { expect_findings(NulCases, std::size(NulCases)); }

// A file with no bytes, and one that is no text art (an audio file under
// the name of a screen), each get a finding of their own and nothing else.
TEST(Scan, AnEmptyFileAndAFileThatIsNoTextArt) {
    static const char Header[] = "RIFF\x24\x08\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data";
    std::string wave(Header, sizeof Header - 1);
    for (int i = 0; i < 2000; ++i)
        wave += static_cast<char>(static_cast<int>(100 * __builtin_sin(i / 7.0)) & 0xff);
    const ScanCase cases[] = {
        {"empty", "", "empty: the file holds no bytes: its display file shows nothing\n"},
        {"sound", wave,
         "not-art: no escape sequence, and 105 of its first 1024 bytes are NULs or control bytes that text does not "
         "hold: this is no text art\n"},
    };
    expect_findings(cases, std::size(cases));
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
    r = scan({dir.file("missing"), dir.file("glyph")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zorve-scan: " + dir.file("missing") + ": No such file or directory\n");
    EXPECT_NE(r.out.find(dir.file("glyph") + ": advice: convert with -a: 1 control byte"), std::string::npos) << r.out;
}

// A folder is walked for its art as zorve-batch walks it: .ans, .asc and
// .ice in any case, in the folders below it too, in the order of the paths;
// a link to a folder is not followed, and what is no regular file is named
// as such and never opened (a FIFO would block the scan, /dev/zero feed it
// for ever).
TEST(Scan, AFolderWalkedForItsArt) {
    TempDir dir;
    const std::string pack = dir.file("pack");
    std::filesystem::create_directories(pack + "/sub/deep");
    write_file(pack + "/b.ans", "plain");
    write_file(pack + "/a b.ANS", "plain");
    write_file(pack + "/sub/c.Asc", "\x06");
    write_file(pack + "/sub/deep/d.ice", "plain");
    write_file(pack + "/sub-e.ans", "plain");
    write_file(pack + "/notes.txt", "\x06");
    ASSERT_EQ(mkfifo((pack + "/fifo.ans").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", pack + "/zero.ans");
    std::filesystem::create_symlink(pack + "/sub", pack + "/loop");
    ProcessResult r = run_zorve({"20", ScanBinary, pack}, {.program = "timeout"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, pack + "/a b.ANS: ok: nothing needs attention\n" + pack + "/b.ans: ok: nothing needs attention\n" +
                         pack + "/sub-e.ans: ok: nothing needs attention\n" + pack +
                         "/sub/c.Asc: guarded: 1 control byte drawn as a character (^F 1), first at offset 0: -a shows "
                         "them by a ^Y repeat, -t leaves them to the board as its codes\n" +
                         pack + "/sub/c.Asc: advice: convert with -a: 1 control byte forms no board code and is drawn "
                         "as a character, first at offset 0\n" +
                         pack + "/sub/deep/d.ice: ok: nothing needs attention\n");
    EXPECT_EQ(r.err, "zorve-scan: " + pack + "/fifo.ans: not read: a FIFO, not a regular file\n" + "zorve-scan: " + pack +
                         "/zero.ans: not read: a character device, not a regular file\n");
}

TEST(Scan, Calls) {
    struct Call {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const Call calls[] = {
        {{}, 2, "", "zorve-scan: no file or directory named; usage: zorve-scan FILE|DIR...\n"},
        {{"--"}, 2, "", "zorve-scan: no file or directory named; usage: zorve-scan FILE|DIR...\n"},
        {{"-x", "file"}, 2, "", "zorve-scan: unknown option -x; usage: zorve-scan FILE|DIR...\n"},
        {{"--version"}, 0, "zorve-scan 1.0\n", ""},
    };
    for (const Call& call : calls) {
        ProcessResult r = scan(call.args);
        EXPECT_EQ(r.status, call.status) << testing::PrintToString(call.args);
        EXPECT_EQ(r.out, call.out) << testing::PrintToString(call.args);
        EXPECT_EQ(r.err, call.err) << testing::PrintToString(call.args);
    }
    ProcessResult help = scan({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: zorve-scan FILE|DIR...\n")) << help.out;
    EXPECT_EQ(help.err, "");
}

}  // namespace
