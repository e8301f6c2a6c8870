// A real terminal emulator as the judge of the conversions: an Ansi screen
// and the Ansi that -o writes for its -t conversion are both rendered on an
// 80-column screen, and the cells must agree in character and colour.
//
// Where the two differ by design, the comparison follows these rules:
//  1. The conversion ends at the first NUL byte of the Ansi file, as every
//     reader does; the source is rendered up to there. -t then says so
//     when art follows, and ends with status 1.
//  2. oAnsi holds colours, bright and blink only: underline, reverse,
//     italic and the other attributes are not compared.
//  3. A cell that holds no character is compared as empty, not by colour:
//     the board's clear screen always erases in black, where a terminal
//     erases in its current colour. A blank shows its background only.
//  4. The source is Ansi for the DOS console, where ESC [ J with any value
//     clears the whole screen and homes the cursor, and ESC [ K with any
//     value clears to the end of the line; it is rendered so.
//  5. The board's clear screen also sets light grey on black, where the
//     console keeps its colour: text between a clear screen and the next
//     colour sequence is compared by character only. The converter's
//     colour state goes on through the clear as the console's does, so
//     from the next colour sequence on everything is compared again.
//  6. The converter's colour state starts black on black, a terminal at
//     its default colours: the source is rendered from black on black from
//     its first colour sequence on (before it, both show the default).
//  7. ^V and ^Y bytes in the Ansi text, which a terminal ignores, are taken
//     out before the conversion: -t leaves them as they are, and the board
//     reads them as the codes they are (-a is the mode that guards them).
//  8. A SAUCE trailer (^Z, then "SAUCE00" or "COMNT") is no part of the
//     screen, and -t drops it: the source is rendered up to it (the corpus
//     has at most one, at the end of a file).
// A terminal's default colours count as light grey on black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/process.h"

#if __has_include(<vterm.h>)
#include <vterm.h>
#define ZORVE_HAVE_VTERM 1
#endif

namespace {

#ifdef ZORVE_HAVE_VTERM

constexpr int Columns = 80;

// What the comparison looks at in one cell.
struct Cell {
    std::uint32_t character = 0;  // 0: nothing written
    int foreground = 7;
    int background = 0;
    bool bright = false;
    bool blink = false;
    bool colour_compared = true;

    bool operator==(const Cell&) const = default;
};

int colour_index(const VTermColor& colour, int default_index) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return default_index;
    if (VTERM_COLOR_IS_INDEXED(&colour))
        return colour.indexed.idx;
    return -1;  // a colour given as RGB: no screen file writes one
}

// Bytes from 128 up are the PC character set; each is given a character of
// its own (its place in U+0100 to U+017F), so that the terminal shows it in
// one cell, as the PC does.
std::string with_pc_characters(const std::string& bytes) {
    std::string text;
    for (unsigned char b : bytes) {
        if (b < 128) {
            text += static_cast<char>(b);
            continue;
        }
        unsigned code = 0x100 + (b - 128u);
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

// The source as the DOS console would take it (rules 1 and 4), in pieces:
// each piece is the text from one clear screen or colour sequence to the
// next, with a note whether it follows a clear screen (rule 5).
struct Piece {
    std::string bytes;
    bool after_clear = false;
};

bool at_trailer(const std::string& ansi, std::size_t i) {
    return ansi.compare(i, 8, "\x1aSAUCE00") == 0 || ansi.compare(i, 6, "\x1a" "COMNT") == 0;
}

std::vector<Piece> source_pieces(const std::string& ansi) {
    std::vector<Piece> pieces(1);
    bool first_colour = true;
    std::size_t i = 0;
    while (i < ansi.size() && ansi[i] != '\0' && !at_trailer(ansi, i)) {
        if (ansi[i] != '\x1b' || i + 1 >= ansi.size() || ansi[i + 1] != '[') {
            pieces.back().bytes += ansi[i++];
            continue;
        }
        std::size_t end = i + 2;
        while (end < ansi.size() && ((ansi[end] >= '0' && ansi[end] <= '9') || ansi[end] == ';'))
            ++end;
        if (end >= ansi.size() || ansi[end] == '\0') {
            pieces.back().bytes += ansi.substr(i, end - i);
            i = end;
            continue;
        }
        char final_byte = ansi[end];
        if (final_byte == 'J') {
            pieces.push_back({"\x1b[2J\x1b[H", true});
        } else if (final_byte == 'K') {
            pieces.back().bytes += "\x1b[K";
        } else if (final_byte == 'm') {
            pieces.push_back({first_colour ? "\x1b[30;40m" : "", false});
            pieces.back().bytes += ansi.substr(i, end + 1 - i);
            first_colour = false;
        } else {
            pieces.back().bytes += ansi.substr(i, end + 1 - i);
        }
        i = end + 1;
    }
    return pieces;
}

class Screen {
public:
    explicit Screen(int rows) : rows_(rows), vt_(vterm_new(rows, Columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.damage = note_damage;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_CELL);
        vterm_screen_reset(screen_, 1);
        compared_.assign(static_cast<std::size_t>(rows) * Columns, true);
    }
    ~Screen() { vterm_free(vt_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void write(const std::string& bytes) {
        std::string text = with_pc_characters(bytes);
        vterm_input_write(vt_, text.data(), text.size());
    }

    // Writes text whose cells are to be compared by character only: every
    // cell that the terminal reports as changed while it is written.
    void write_characters_only(const std::string& bytes) {
        marking_ = true;
        write(bytes);
        marking_ = false;
    }

    std::vector<Cell> cells() const {
        std::vector<Cell> result;
        for (int row = 0; row < rows_; ++row) {
            for (int col = 0; col < Columns; ++col) {
                VTermScreenCell c;
                vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
                Cell cell;
                cell.character = c.chars[0];
                cell.foreground = colour_index(c.fg, 7);
                cell.background = colour_index(c.bg, 0);
                cell.bright = c.attrs.bold;
                cell.blink = c.attrs.blink;
                // A blank shows its background; an empty cell shows nothing (rule 3).
                if (c.chars[0] == 0) {
                    cell.foreground = cell.background = 0;
                    cell.bright = cell.blink = false;
                } else if (c.chars[0] == ' ') {
                    cell.foreground = 0;
                    cell.bright = false;
                }
                result.push_back(cell);
            }
        }
        return result;
    }

    const std::vector<bool>& compared() const { return compared_; }

private:
    static int note_damage(VTermRect rect, void* user) {
        auto* self = static_cast<Screen*>(user);
        if (!self->marking_)
            return 1;
        for (int row = rect.start_row; row < rect.end_row; ++row)
            for (int col = rect.start_col; col < rect.end_col; ++col)
                self->compared_[static_cast<std::size_t>(row) * Columns + col] = false;
        return 1;
    }

    int rows_;
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    std::vector<bool> compared_;
    bool marking_ = false;
};

// Rows enough that no screen of the corpus scrolls.
int rows_for(const std::string& ansi) {
    int lines = 0;
    for (char c : ansi)
        lines += c == '\n';
    return lines + 50;
}

// Renders both and describes every cell where they differ (at most a few).
std::string compare_renders(std::string ansi) {
    std::erase_if(ansi, [](char c) { return c == '\x16' || c == '\x19'; });  // rule 7
    ProcessResult converted = run_zorve({"-t"}, {.input = ansi});
    bool cut_at_nul = converted.err.find("zorve: conversion ended at a NUL byte") != std::string::npos;
    if (converted.status != (cut_at_nul ? 1 : 0))
        return "-t failed: " + converted.err;
    ProcessResult back = run_zorve({"-o"}, {.input = converted.out});
    if (back.status != 0)
        return "-o failed: " + back.err;

    int rows = rows_for(ansi);
    Screen source(rows), board(rows);
    for (const Piece& piece : source_pieces(ansi)) {
        if (piece.after_clear)
            source.write_characters_only(piece.bytes);
        else
            source.write(piece.bytes);
    }
    board.write(back.out);

    std::vector<Cell> want = source.cells(), got = board.cells();
    std::string report;
    int differences = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        Cell w = want[i], g = got[i];
        if (!source.compared()[i]) {
            w = Cell{w.character, 0, 0, false, false};
            g = Cell{g.character, 0, 0, false, false};
        }
        if (w == g)
            continue;
        if (++differences <= 5) {
            report += "row " + std::to_string(i / Columns + 1) + " col " +
                      std::to_string(i % Columns + 1) + ": source U+" + std::to_string(w.character) +
                      " " + std::to_string(w.foreground) + "/" + std::to_string(w.background) +
                      (w.bright ? " bright" : "") + (w.blink ? " blink" : "") + ", board U+" +
                      std::to_string(g.character) + " " + std::to_string(g.foreground) + "/" +
                      std::to_string(g.background) + (g.bright ? " bright" : "") +
                      (g.blink ? " blink" : "") + "\n";
        }
    }
    if (differences > 0)
        report += std::to_string(differences) + " cells differ\n";
    return report;
}

TEST(TerminalOracle, EveryCorpusScreenLooksTheSameAfterTheRoundTrip) {
    std::vector<std::string> files = corpus_files();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        EXPECT_EQ(compare_renders(read_file(file)), "") << file;
}

// The codes the corpus does not use, and the rules above at work.
TEST(TerminalOracle, ScreensThatUseEveryTranslatedSequence) {
    struct Case {
        const char* name;
        std::string ansi;
    } cases[] = {
        {"cursor moves and positions, column 26 included",
         "\x1b[0;1;33;44mTitle\x1b[5;26Hat 26\x1b[3Aup\x1b[2Bdown\x1b[4Dleft\x1b[6Cright"
         "\x1b[H\x1b[;10fhome row\x1b[12;1H\x1b[0;32mline\r\nnext"},
        {"erasing in colour", "\x1b[0;41mred\x1b[2J\x1b[0;34;47mafter\x1b[10;5Hend\x1b[K"
                              "\x1b[10;2H\x1b[1KX\x1b[0Jgone\x1b[0mx"},
        {"blink and bright after resets", "\x1b[5;31mblink\x1b[0m plain \x1b[1;5;36mboth\x1b[0;37mgrey"},
        {"underline and reverse are dropped", "\x1b[0;4;31munder\x1b[7;32mreverse\x1b[0mplain"},
        {"a partial first colour", "\x1b[44mon blue\x1b[1mbright too"},
        {"text after a clear, before a colour", "\x1b[1;33mold\x1b[2Jnew\x1b[0;35mmagenta"},
        {"PC characters", "\x1b[0;1;36m\xdb\xdb\xb0\xb1\xb2 \xcd\xcd\xcd\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare_renders(c.ansi), "") << c.name;
}

#else

TEST(TerminalOracle, NeedsLibvterm) { GTEST_SKIP() << "libvterm is not installed (scripts/setup)"; }

#endif

}  // namespace
