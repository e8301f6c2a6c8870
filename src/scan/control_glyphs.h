// The board's control bytes that art draws as characters (♠ is ^F, ♀ ^L),
// sorted by what the Ansi reader and the board make of them: the guard of
// -a (ansi_to_oansi/text_bytes.h) and the codes that the screens act on
// (oansi/codes.h).
#pragma once

#include <cstddef>

#include "ansi_to_oansi/text_bytes.h"
#include "byte_path/byte_table.h"
#include "oansi/codes.h"
#include "oansi_to_ansi/convert_oansi_to_ansi.h"
#include "oecc/token_spellings.h"

enum class GlyphKind : unsigned char {
    None,       // no code to the board: text, line ends, bell, backspace, tab, ...
    Guarded,    // -a shows it by a ^Y repeat; -t leaves it a code
    Blanked,    // -a makes a blank of it; -t leaves it a code
    BoardCode,  // a code to the board in -t and -a alike
};

constexpr GlyphKind glyph_kind(unsigned char b) {
    if (b == 0 || b == ByteEscape)
        return GlyphKind::None;  // not characters: the end, a sequence
    TextByte guarded = character_text(b, true);
    if (guarded.length == 3)
        return GlyphKind::Guarded;
    if (b != ' ' && guarded.length == 1 && guarded.text[0] == ' ')
        return GlyphKind::Blanked;
    for (unsigned char code : ScreenActedOn)
        if (code == b)
            return GlyphKind::BoardCode;
    return GlyphKind::None;
}

inline constexpr auto GlyphKinds = table_by_byte(glyph_kind);

// Whether the byte as it stands in the oAnsi form, converted with the
// guard or without, comes back from -o as the character it was: a blank
// does not, nor a code that -o translates.
constexpr bool glyph_comes_back(unsigned char b, bool guarded) {
    switch (glyph_kind(b)) {
    case GlyphKind::None: return true;
    case GlyphKind::Guarded: return guarded || !is_translated_to_ansi(b);
    case GlyphKind::Blanked: return !guarded;
    case GlyphKind::BoardCode: return !is_translated_to_ansi(b);
    }
    return true;
}

// The block and box characters of the PC character set (the shades, the
// lines and corners, the half blocks: 176 to 223) and the small square
// (254). A control byte beside one is drawn as a glyph of the picture.
constexpr bool is_block_character(int b) { return (b >= 176 && b <= 223) || b == 254; }

// What the runner reads after a letter of ^O: a word (a file name, a
// command, the keys of a menu), one character (the key of a choice), or
// nothing.
enum class ScriptArgument : unsigned char { None, Word, Character };

constexpr ScriptArgument script_argument(unsigned char letter) {
    switch (letter) {
    case 'C': case 'F': case 'M': case 'N': case 'O': case 'R': case 'S': return ScriptArgument::Word;
    case 'U': return ScriptArgument::Character;
    default: return ScriptArgument::None;
    }
}

// The bytes that may make part of a word of a script argument.
constexpr bool is_word_byte(int b) { return b >= 33 && b <= 127; }

// How many bytes after a control byte decide whether it forms a board code:
// ^V ^H with its row and column, then the byte after them.
constexpr std::size_t BoardCodeLookAhead = 4;

// Whether a control byte that -a guards (^F, ^O, ^P, ^V) forms a whole
// board code where it stands, as a sysop types them into a menu: ^F and a
// selector that has a token, ^O and a command letter with its argument (a
// word, or a character, where the letter takes one), ^P and its letters,
// ^V and a video code with its argument bytes. Art that draws ♠ ☼ ► ▬ forms
// none, or has them among block characters: a block character just before
// the byte or just after the code makes it a drawn glyph. `before` is the
// byte before it, -1 at the start of the input; `after` holds the
// `available` bytes after it (BoardCodeLookAhead are enough to decide; fewer
// only at the end of the input, where a code that lacks its arguments is
// none; so is one whose arguments hold a 0, an ESC or a ^Z, which the Ansi
// reader does not pass on as bytes). Returns how many of the bytes after it
// the code holds, the word of a script command not counted (it holds no
// control byte); 0 for none.
constexpr std::size_t board_code_length(int before, unsigned char code, const unsigned char* after,
                                        std::size_t available) {
    if (is_block_character(before))
        return 0;
    auto at = [&](std::size_t i) { return i < available ? static_cast<int>(after[i]) : -1; };
    auto has = [](const char* token) { return token != nullptr; };
    std::size_t length = 0;
    switch (code) {
    case CodeInformation:
        if (at(0) < 0 || !has(f_code_token(static_cast<unsigned char>(at(0)))))
            return 0;
        length = 1;
        break;
    case CodeScript:
        if (at(0) < 0 || !has(o_code_token(static_cast<unsigned char>(at(0)))))
            return 0;
        switch (script_argument(static_cast<unsigned char>(at(0)))) {
        case ScriptArgument::None: length = 1; break;
        case ScriptArgument::Character:
            if (at(1) < 33 || at(1) > 126)
                return 0;
            length = 2;
            break;
        case ScriptArgument::Word:
            // The word runs on to its end: only the byte before the code tells.
            return is_word_byte(at(1)) ? 1 : 0;
        }
        break;
    case CodeFile:
        if (at(0) == FileLineLetter) {
            if (at(1) < 0 || !has(p_line_token(static_cast<unsigned char>(at(1)))))
                return 0;
            length = 2;
        } else {
            if (at(0) < 0 || !has(p_code_token(static_cast<unsigned char>(at(0)))))
                return 0;
            length = 1;
        }
        break;
    case CodeVideo:
        if (at(0) < VideoAttribute || at(0) > VideoCursorPosition)
            return 0;
        length = 1 + video_argument_count(static_cast<unsigned char>(at(0)));
        if (available < length)
            return 0;
        break;
    default: return 0;
    }
    // Bytes that the Ansi reader would not pass on as they are (the end, a
    // sequence, a trailer) make no argument of a code in Ansi art.
    for (std::size_t i = 0; i < length; ++i)
        if (at(i) == 0 || at(i) == ByteEscape || at(i) == ByteSubstitute)
            return 0;
    return is_block_character(at(length)) ? 0 : length;
}
