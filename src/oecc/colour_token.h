// The OECC colour token of a screen attribute, such as "[white on blue]".
#pragma once

#include <array>

#include "byte_path/fixed_text.h"
#include "oansi/codes.h"
#include "oecc/colour_names.h"
#include "oecc/token_spellings.h"

// "[" foreground [" on " background] "]", then "[blink]" for a blinking
// attribute. A black background is never named.
void write_colour_token(ScreenAttribute attribute);

// What write_colour_token_at stores: the longest token (34 bytes), rounded up.
constexpr unsigned ColourTokenRoom = 40;

using ColourToken = FixedText<ColourTokenRoom - 1>;

// The token of an attribute: "[", the foreground, " on " and the background
// unless it is black, "]", then the token of ^V ^B for blink.
constexpr ColourToken colour_token(ScreenAttribute attribute) {
    ColourToken token;
    token.append("[");
    token.append(foreground_name(attribute).written);
    if (int background = background_of(attribute))
        token.append(BackgroundJoin).append(ColourNames[background].written);
    token.append("]");
    if (is_blinking(attribute))
        token.append(video_token(VideoBlink));
    return token;
}

// The token of every attribute, made once by the compiler.
extern const std::array<ColourToken, 256> ColourTokens;

// The same token, stored at q, where there must be room for ColourTokenRoom
// bytes; returns the end of the token.
inline unsigned char* write_colour_token_at(unsigned char* q, ScreenAttribute attribute) {
    static_assert(StoredSize<ColourTokenRoom - 1> == ColourTokenRoom);
    return store_fixed_text(q, ColourTokens[attribute]);
}
