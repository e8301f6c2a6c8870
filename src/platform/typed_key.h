// A key typed on a terminal, as the board reads it: one byte for each key.
// A key that sends a sequence (an arrow: ESC [ A; a function key: ESC O P,
// ESC [ 1 5 ~; a letter with Alt: ESC x) is one key, ESC, with all of its
// bytes read. On a UTF-8 terminal a character is the PC byte drawn as it
// (platform/pc_glyphs.h; é is 0x82), '?' when the PC has none; on any
// other, each byte is a character of its own.
#pragma once

#include "platform/pc_glyphs.h"

// No byte: the key's next byte did not come, or there is none left over.
constexpr int NoKeyByte = -1;

struct TypedKey {
    int key = 0;
    // A byte read for the key that turned out to be no part of it (a
    // character cut short by the next one): the first byte of the next key.
    int left_over = NoKeyByte;
};

// The longest sequence read as one key; a longer one ends there.
constexpr int LongestKeySequence = 32;

namespace typed_key_detail {

constexpr unsigned char Escape = 27;

constexpr bool is_continuation(int b) { return b >= 0x80 && b <= 0xBF; }

// The rest of the character whose first byte is `lead`.
template <typename Next>
TypedKey typed_character(unsigned char lead, Next& next) {
    const int count = static_cast<int>(utf8_length_of(lead)) - 1;
    if (count == 0)
        return {'?'};  // no lead byte of a character
    char32_t c = lead & (0x7F >> (count + 1));
    for (int i = 0; i < count; ++i) {
        int b = next();
        if (!is_continuation(b))
            return {'?', b};
        c = c << 6 | static_cast<char32_t>(b & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < Smallest[count] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {'?'};  // not a character's own form
    return {pc_byte_of(c)};
}

// The rest of a sequence that began with ESC.
template <typename Next>
TypedKey typed_sequence(Next& next, bool utf8) {
    int b = next();
    if (b == NoKeyByte)
        return {Escape};  // the Escape key by itself
    if (b == '[') {
        // ESC [, parameters and intermediates, a final byte; the Linux
        // console's function keys are ESC [ [ and a letter.
        for (int read = 2; read < LongestKeySequence; ++read) {
            int c = next();
            if (c == NoKeyByte)
                break;
            if (read == 2 && c == '[')
                continue;
            if (c >= 0x40 && c <= 0x7E)
                break;
            if (c < 0x20 || c > 0x3F)
                return {Escape, c};
        }
        return {Escape};
    }
    if (b == 'O') {
        int c = next();
        if (c != NoKeyByte && (c < 0x20 || c > 0x7E))
            return {Escape, c};
        return {Escape};
    }
    if (b == Escape || b < 0x20 || b == 0x7F)
        return {Escape, b};  // Escape by itself, then another key (Escape again, Enter, ...)
    if (b >= 0x80 && utf8) {
        TypedKey alt = typed_character(static_cast<unsigned char>(b), next);
        return {Escape, alt.left_over};
    }
    return {Escape};  // a key with Alt
}

}  // namespace typed_key_detail

// The key that begins with the byte `first`, typed on a UTF-8 terminal or
// not. next() gives the key's next byte, or NoKeyByte when none comes in
// the short while that a terminal takes to send one key's bytes.
template <typename Next>
TypedKey decode_typed_key(unsigned char first, bool utf8, Next next) {
    if (first == typed_key_detail::Escape)
        return typed_key_detail::typed_sequence(next, utf8);
    if (first < 0x80 || !utf8)
        return {first};
    return typed_key_detail::typed_character(first, next);
}
