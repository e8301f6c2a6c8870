// The OECC colour token of a screen attribute, such as "[white on blue]".
#pragma once

#include <array>

#include "byte_path/fixed_text.h"
#include "oansi/codes.h"

// "[" foreground [" on " background] "]", then "[blink]" for a blinking
// attribute. A black background is never named.
void write_colour_token(ScreenAttribute attribute);

// What write_colour_token_at stores: the longest token (34 bytes), rounded up.
constexpr unsigned ColourTokenRoom = 40;

using ColourToken = FixedText<ColourTokenRoom - 1>;

// The token of every attribute, made once by the compiler.
extern const std::array<ColourToken, 256> ColourTokens;

// The same token, stored at q, where there must be room for ColourTokenRoom
// bytes; returns the end of the token.
inline unsigned char* write_colour_token_at(unsigned char* q, ScreenAttribute attribute) {
    static_assert(StoredSize<ColourTokenRoom - 1> == ColourTokenRoom);
    return store_fixed_text(q, ColourTokens[attribute]);
}
