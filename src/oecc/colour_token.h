// The OECC colour token of a screen attribute, such as "[white on blue]".
#pragma once

#include "oansi/codes.h"

// "[" foreground [" on " background] "]", then "[blink]" for a blinking
// attribute. A black background is never named.
void write_colour_token(ScreenAttribute attribute);

// What write_colour_token_at may store: the longest token, rounded up.
constexpr unsigned ColourTokenRoom = 40;

// The same token, stored at q, where there must be room for ColourTokenRoom
// bytes; returns the end of the token.
unsigned char* write_colour_token_at(unsigned char* q, ScreenAttribute attribute);
