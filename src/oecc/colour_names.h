// The colour names of OECC colour tokens, by PC colour number: the one
// place where they are fixed. The colour tokens are written with the first
// spelling of each name; OECC sources may also use the second.
#pragma once

#include "oansi/codes.h"

struct ColourName {
    const char* written;              // as -e writes it
    const char* also_read = nullptr;  // another spelling that sources may use
};

// A foreground without the bright bit, and every background. "mangenta" is
// the spelling that OECC text has always used; sources may also say
// "magenta".
inline constexpr ColourName ColourNames[8] = {
    {"black"}, {"blue"}, {"green"}, {"cyan"}, {"red"}, {"mangenta", "magenta"}, {"brown"}, {"gray"},
};

// A foreground with the bright bit.
inline constexpr ColourName BrightColourNames[8] = {
    {"darkgray"}, {"lightblue"},  {"lightgreen"}, {"lightcyan"}, {"lightred"},
    {"lightmangenta", "lightmagenta"}, {"yellow"}, {"white"},
};

// The name of an attribute's foreground, bright or not; of the colours 0
// to 15, the colour's.
constexpr const ColourName& foreground_name(ScreenAttribute attribute) {
    return (is_bright(attribute) ? BrightColourNames : ColourNames)[foreground_of(attribute)];
}

// What stands between the foreground and the background.
inline constexpr char BackgroundJoin[] = " on ";
