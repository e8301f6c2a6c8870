// The OECC colour token of a screen attribute, such as "[white on blue]".
#pragma once

#include "oansi/codes.h"

// "[" foreground [" on " background] "]", then "[blink]" for a blinking
// attribute. A black background is never named.
void write_colour_token(ScreenAttribute attribute);
