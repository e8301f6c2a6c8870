// zorve on a UTF-8 terminal: what it writes there is what it writes to a
// pipe, drawn as a PC draws it (code page 437 and the glyphs of the control
// bytes, judged by the tests' own table, support/pc_screen.h); in the C
// locale and on pipes, the bytes as they are. The keys typed there reach
// the board as the PC bytes they stand for, one key a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pc_screen.h"
#include "support/process.h"
#include "support/pty_session.h"

#if __has_include(<vterm.h>)
#include <vterm.h>
#define ZORVE_HAVE_VTERM 1
#endif

namespace fs = std::filesystem;

namespace {

const std::string Utf8 = "C.UTF-8";  // the UTF-8 locale that every C library of ours has
const std::string ColourReset = "\x1b[0m";  // -d and -r leave the terminal in its own colours

// A screen of the PC's characters, none of them a pause: blocks, shades,
// lines and corners, accented letters, every control byte as a character
// (^Y c 1 writes c itself in every mode), and ⌂.
std::string art_screen() {
    std::string art = "\x16\x01\x1f" "blocks \xdb\xdc\xdf\xdd\xde shades \xb0\xb1\xb2\r\n"
                      "\x16\x01\x0e" "\xc9\xcd\xcd\xbb \xda\xc4\xc2\xbf \xb3\xba\xc5\xce \xc8\xcd\xbc\r\n"
                      "\x16\x01\x07" "J\x81rgen, Zo\x89, \x82t\x82, \x9a\xa4\xa5\xe1\xe3\xf8\xfb\xfd\xff \x7f\r\n";
    for (int b = 1; b < 32; ++b)
        if (b != 27)
            art += std::string("\x19") + static_cast<char>(b) + '\x01';
    return art + "\r\nend\r\n";
}

ProcessResult in_locale(const std::string& locale, const std::vector<std::string>& args,
                        const std::string& cwd = "") {
    std::vector<std::string> words = {"LC_ALL=" + locale, ZORVE_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    return run_zorve(words, {.cwd = cwd, .program = "env"});
}

// What zorve writes on a terminal in the locale: its start-up line on
// standard error first, then standard output.
std::string on_terminal(const std::string& locale, const std::vector<std::string>& args, const std::string& cwd) {
    PtySession terminal(args, PtyOptions{.cwd = cwd, .locale = locale});
    EXPECT_EQ(terminal.wait_exit(), 0);
    return terminal.screen();
}

TEST(Encoding, AUtf8TerminalGetsThePipesBytesAsThePcDrawsThem) {
    TempDir dir;
    write_file(dir.file("art.bbs"), art_screen());
    for (const char* mode : {"-o", "-d", "-r"}) {
        ProcessResult pipe = in_locale("C", {mode, "art.bbs"}, dir.path());
        ASSERT_EQ(pipe.status, 0) << mode << pipe.err;
        EXPECT_EQ(in_locale(Utf8, {mode, "art.bbs"}, dir.path()).out, pipe.out) << mode << ": a pipe is mapped";
        std::string reset = std::string(mode) == "-o" ? "" : ColourReset;

        std::string utf8 = on_terminal(Utf8, {mode, "art.bbs"}, dir.path());
        EXPECT_EQ(utf8, pipe.err + as_pc_screen(pipe.out) + reset) << mode;
        for (const char* glyph : {"█▄▀▌▐", "░▒▓", "╔══╗ ┌─┬┐ │║┼╬ ╚═╝", "Jürgen, Zoë, été", "⌂", "☺☻♥♦♣♠",
                                  "♂♀", "♫☼►◄↕‼¶§▬↨↑↓→", "∟↔▲▼"})
            EXPECT_NE(utf8.find(glyph), std::string::npos) << mode << ": " << glyph;

        // The C locale, and one of another character set, in either C library.
        for (const char* raw : {"C", "de_DE.ISO-8859-1"})
            EXPECT_EQ(on_terminal(raw, {mode, "art.bbs"}, dir.path()), pipe.err + pipe.out + reset) << mode << raw;
    }
}

// A board whose caller and whose keys are not plain ASCII.
void write_board(const TempDir& dir) {
    std::string caller(180, '\0');
    const std::string name = "J\x81rgen Wei\xe1", city = "K\x94ln";
    caller.replace(0, name.size(), name);
    caller.replace(36, city.size(), city);
    write_file(dir.file("lastuser.bbs"), caller);
    write_file(dir.file("main.bbs"),
               "\x0fOanswers.txt\r\n"
               "Hello \x06\x02 of \x06\x03\r\n"
               "Go on? \x04"
               "Pick: \x0fR?B\r\n"
               "\x0fMPicked\r\n"
               "Name: \x0fNName\r\n"
               "\x0fPBye\r\n");
}

TEST(Encoding, KeysTypedOnAUtf8TerminalReachTheBoardAsPcBytes) {
    TempDir dir;
    write_board(dir);
    PtySession caller({"-r", "main.bbs"}, PtyOptions{.cwd = dir.path(), .cooked = true, .locale = Utf8});
    // The caller record is drawn as the PC draws it, too.
    ASSERT_TRUE(caller.wait_for("Go on? More [Y,n]: ")) << caller.screen();
    EXPECT_NE(caller.screen().find("Hello Jürgen Weiß of Köln"), std::string::npos) << caller.screen();

    // é is one key: the More pause takes all of it, and the line end that
    // follows is no key to the menu.
    std::size_t mark = caller.screen().size();
    caller.send("é\r");
    ASSERT_TRUE(caller.wait_for("Pick: ", mark)) << caller.screen();
    EXPECT_TRUE(caller.stays_quiet());
    EXPECT_EQ(caller.screen().find("Wrong choice", mark), std::string::npos) << caller.screen();
    // At the menu it is one wrong key (0x82); a character that the PC lacks
    // is '?', which this menu takes.
    mark = caller.screen().size();
    caller.send("é\r");
    ASSERT_TRUE(caller.wait_for("Wrong choice, retry: ", mark)) << caller.screen();
    EXPECT_TRUE(caller.stays_quiet());
    mark = caller.screen().size();
    caller.send("€\r");
    ASSERT_TRUE(caller.wait_for("Name: ", mark)) << caller.screen();
    EXPECT_EQ(caller.screen().find("Wrong choice", mark), std::string::npos) << caller.screen();
    // A reply with an arrow key typed in it: the arrow is one key, ESC,
    // which the answer file leaves out with the other control bytes.
    caller.send("Zo\x1b[Dë\r");
    ASSERT_TRUE(caller.wait_for("Bye", mark)) << caller.screen();
    EXPECT_EQ(caller.wait_exit(), 0);

    // The answer file is the board's, in its own character set.
    std::string answers = read_file(dir.file("answers.txt"));
    EXPECT_TRUE(answers.starts_with("\r\n  Picked: ?\r\n  Name: Zo\x89\r\n* J\x81rgen Wei\xe1 K\x94ln "))
        << testing::PrintToString(answers);
}

// After the run, whatever it left in standard input reaches the next
// program: cat, which writes it out.
TEST(Encoding, AKeyOfSeveralBytesEndsOnePauseAndLeavesNothingBehind) {
    TempDir dir;
    write_file(dir.file("pauses.bbs"), "one\x01two\x01three\x01" "four\x01" "five\r\n");
    for (const std::string locale : {"C", "C.UTF-8"}) {
        std::vector<std::string> keys = {"\x1b[A", "\x1bOP", "\x1b[15~", locale == Utf8 ? "é" : "x"};
        PtySession terminal({"-c", "\"$0\" -d pauses.bbs; printf '<ended>'; exec cat", ZORVE_BINARY},
                            PtyOptions{.cwd = dir.path(), .program = "sh", .locale = locale});
        const char* const shown[] = {"one[enter]", "two[enter]", "three[enter]", "four[enter]", "five"};
        ASSERT_TRUE(terminal.wait_for(shown[0])) << locale << terminal.screen();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(terminal.stays_quiet()) << locale << ": the preview went on without a key";
            std::size_t mark = terminal.screen().size();
            terminal.send(keys[i]);
            ASSERT_TRUE(terminal.wait_for(shown[i + 1], mark)) << locale << ", key " << i << terminal.screen();
        }
        ASSERT_TRUE(terminal.wait_for("<ended>")) << locale << terminal.screen();
        std::size_t end = terminal.screen().find("<ended>") + 7;
        terminal.send("Z");
        ASSERT_TRUE(terminal.wait_for("Z", end)) << locale;
        EXPECT_EQ(terminal.screen().substr(end), "Z") << locale << ": left in standard input";
    }
}

#ifdef ZORVE_HAVE_VTERM

constexpr int Columns = 80;

// A cell as libvterm draws it: its character and colours.
struct Cell {
    std::uint32_t character = 0;
    int foreground = -1, background = -1;
    bool bright = false, blink = false;
    bool operator==(const Cell&) const = default;
};

int colour_of(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

// The screen that a UTF-8 terminal draws for the text.
std::vector<Cell> drawn(const std::string& text, int rows) {
    VTerm* vt = vterm_new(rows, Columns);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    vterm_input_write(vt, text.data(), text.size());
    std::vector<Cell> cells;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < Columns; ++col) {
            VTermScreenCell c;
            vterm_screen_get_cell(screen, VTermPos{row, col}, &c);
            cells.push_back({c.chars[0], colour_of(c.fg), colour_of(c.bg), c.attrs.bold != 0, c.attrs.blink != 0});
        }
    }
    vterm_free(vt);
    return cells;
}

std::string advised_mode(const std::string& file) {
    std::string scan = built_program("zorve-scan");
    ProcessResult r = run_zorve({file}, {.program = scan});
    return r.out.find(": advice: convert with -a") != std::string::npos ? "-a" : "-t";
}

// Real screens, converted as the scan advises, previewed on a UTF-8
// terminal, and drawn there cell for cell as the tests' own table draws the
// preview's bytes from a pipe.
TEST(Encoding, CorpusScreensLookOnAUtf8TerminalAsOnAPc) {
    TempDir dir;
    for (const std::string& file : corpus_files()) {
        ProcessResult converted = run_zorve({advised_mode(file), file});
        write_file(dir.file("screen.bbs"), converted.out);
        ProcessResult pipe = run_zorve({"-d", "screen.bbs"}, {.cwd = dir.path()});
        ASSERT_EQ(pipe.status, 0) << file << pipe.err;

        PtySession terminal({"-d", "screen.bbs"}, PtyOptions{.cwd = dir.path(), .locale = Utf8});
        ASSERT_TRUE(terminal.wait_for("ZORVE v1.0")) << file;  // its terminal set up, in raw mode
        terminal.send(std::string(200, '\r'));          // a key for every pause the screen makes
        ASSERT_EQ(terminal.wait_exit(), 0) << file;
        std::string screen = terminal.screen();
        ASSERT_TRUE(screen.starts_with(pipe.err)) << file;
        screen.erase(0, pipe.err.size());

        int rows = 50;
        for (char c : pipe.out)
            rows += c == '\n';
        std::vector<Cell> want = drawn(as_pc_screen(pipe.out) + ColourReset, rows), got = drawn(screen, rows);
        int differences = 0, glyphs = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            glyphs += want[i].character >= 0x80;
            if (want[i] != got[i] && ++differences <= 3)
                ADD_FAILURE() << file << ": row " << i / Columns + 1 << " col " << i % Columns + 1 << ": U+"
                              << std::hex << want[i].character << " wanted, U+" << got[i].character << " drawn";
        }
        EXPECT_EQ(differences, 0) << file;
        EXPECT_GT(glyphs, 100) << file << ": a screen of the PC's characters";
    }
}

#else

TEST(Encoding, CorpusScreensNeedLibvterm) { GTEST_SKIP() << "libvterm is not installed (scripts/setup)"; }

#endif

}  // namespace
