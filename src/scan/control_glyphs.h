// The board's control bytes that art draws as characters (♠ is ^F, ♀ ^L),
// sorted by what the Ansi reader and the board make of them: the guard of
// -a (ansi_to_oansi/text_bytes.h) and the codes that the screens act on
// (oansi/codes.h).
#pragma once

#include "ansi_to_oansi/text_bytes.h"
#include "byte_path/byte_table.h"
#include "oansi/codes.h"
#include "oansi_to_ansi/convert_oansi_to_ansi.h"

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
