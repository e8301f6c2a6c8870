// The characters of a PC text screen: what it draws for each of the 256
// bytes (code page 437, its glyphs for the control bytes included), as the
// Unicode characters that a UTF-8 terminal shows for them. The one
// statement of the PC character set; the UTF-8 texts of the screen and the
// bytes of the typed characters are derived from it.
#pragma once

#include <array>
#include <cstddef>

// The bytes that an ANSI screen acts on, and so that are no characters to
// draw: the end of a text (NUL), bell, backspace, tab, line feed, carriage
// return and the escape that starts a sequence. They stand for themselves.
constexpr bool is_screen_control(unsigned char b) {
    return b == 0 || b == 7 || b == 8 || b == 9 || b == 10 || b == 13 || b == 27;
}

// The character each byte is drawn as, by rows of sixteen bytes.
inline constexpr char32_t PcCharacters[256] = {
    // 0x00: the glyphs of the control bytes (the bytes a screen acts on, themselves)
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x0007,  //   ☺ ☻ ♥ ♦ ♣ ♠ BEL
    0x0008, 0x0009, 0x000A, 0x2642, 0x2640, 0x000D, 0x266B, 0x263C,  // BS TAB LF ♂ ♀ CR ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x001B, 0x221F, 0x2194, 0x25B2, 0x25BC,  // ↑ ↓ → ESC ∟ ↔ ▲ ▼
    // 0x20 to 0x7E: ASCII
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // ... ~ ⌂
    // 0x80: accented letters, currency
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // ¿ ⌐ ¬ ½ ¼ ¡ « »
    // 0xB0: shades, lines and corners
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    // 0xE0: Greek letters and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // ° ∙ · √ ⁿ ² ■ no-break space
};

// A character's UTF-8 form: its bytes and how many there are (1 to 3 for
// every character above).
struct Utf8Text {
    unsigned char bytes[4] = {};
    unsigned char size = 0;
};

constexpr Utf8Text utf8_of(char32_t c) {
    Utf8Text t;
    if (c < 0x80) {
        t.bytes[0] = static_cast<unsigned char>(c);
        t.size = 1;
    } else if (c < 0x800) {
        t.bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        t.bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        t.size = 2;
    } else if (c < 0x10000) {
        t.bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        t.bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        t.bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        t.size = 3;
    } else {
        t.bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        t.bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        t.bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        t.bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        t.size = 4;
    }
    return t;
}

// The character whose UTF-8 form begins at p, a byte from 0x80 up, with
// `size` bytes at hand: its length and whether the bytes are UTF-8 at all.
// Where they are not, `length` is that of the bytes that begin a character
// as far as they go (at least 1), as UTF-8 readers replace them.
struct Utf8Character {
    char32_t c = 0;
    unsigned length = 1;
    bool valid = false;
};

// The bytes of the character that a lead byte begins: 2 to 4, or 1 for a
// byte that begins none.
constexpr unsigned utf8_length_of(unsigned char lead) {
    return lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
}

constexpr Utf8Character utf8_character(const unsigned char* p, std::size_t size) {
    const unsigned char lead = p[0];
    const unsigned length = utf8_length_of(lead);
    if (length == 1)
        return {};
    // The second byte's range leaves out the long forms, the surrogates and
    // what lies beyond U+10FFFF.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    char32_t c = lead & (0x7F >> length);
    for (unsigned i = 1; i < length; ++i) {
        if (i >= size || p[i] < low || p[i] > high)
            return {0, i, false};
        c = c << 6 | (p[i] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {c, length, true};
}

// Each byte as a PC screen draws it, in UTF-8: up to 3 bytes, then their
// count, so that one 4-byte copy writes any of them.
using ScreenGlyph = std::array<unsigned char, 4>;

constexpr std::array<ScreenGlyph, 256> make_screen_utf8() {
    std::array<ScreenGlyph, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        Utf8Text t = utf8_of(PcCharacters[b]);
        table[b] = ScreenGlyph{t.bytes[0], t.bytes[1], t.bytes[2], t.size};
    }
    return table;
}

inline constexpr auto ScreenUtf8 = make_screen_utf8();

static_assert([] {
    for (unsigned b = 0; b < 256; ++b) {
        char32_t c = PcCharacters[b];
        bool stands_for_itself = c == b;
        if (is_screen_control(static_cast<unsigned char>(b)) != (stands_for_itself && b < 32))
            return false;   // the bytes a screen acts on, and only they, are themselves below 32
        if (utf8_of(c).size > 3)
            return false;   // the screen's texts fit their 3 bytes
        for (unsigned other = 0; other < b; ++other)
            if (PcCharacters[other] == c)
                return false;  // every character stands for one byte only
    }
    return true;
}());

// The bytes by the characters drawn as them, for the characters from 0x80
// up to the last that the PC draws: 0 where the PC has none (no such
// character stands for the byte 0).
constexpr char32_t LastPcCharacter = 0x266B;

inline constexpr auto PcBytesByCharacter = [] {
    std::array<unsigned char, LastPcCharacter + 1> bytes{};
    for (unsigned b = 1; b < 256; ++b)
        if (PcCharacters[b] >= 0x80)
            bytes[PcCharacters[b]] = static_cast<unsigned char>(b);
    return bytes;
}();

static_assert([] {
    for (char32_t c : PcCharacters)
        if (c > LastPcCharacter)
            return false;
    return true;
}());

// The byte that a character stands for on the PC: the byte drawn as it
// (ASCII, its controls included, is itself), or -1 where the PC has none.
constexpr int pc_byte_drawn_as(char32_t c) {
    if (c < 0x80)
        return static_cast<int>(c);
    if (c > LastPcCharacter || PcBytesByCharacter[c] == 0)
        return -1;
    return PcBytesByCharacter[c];
}

// The byte that a typed character stands for on the PC: the byte drawn as
// it, or '?' for a character that the PC has not got.
constexpr unsigned char pc_byte_of(char32_t c) {
    int b = pc_byte_drawn_as(c);
    return static_cast<unsigned char>(b < 0 ? '?' : b);
}
