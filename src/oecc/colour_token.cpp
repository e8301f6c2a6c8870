#include "oecc/colour_token.h"

#include "platform/stream.h"

namespace {

// By PC colour number. The background takes the plain names; "mangenta" is
// the spelling that OECC text has always used.
constexpr const char* ColourNames[8] = {
    "black", "blue", "green", "cyan", "red", "mangenta", "brown", "gray",
};
constexpr const char* BrightColourNames[8] = {
    "darkgray", "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmangenta", "yellow", "white",
};

}  // namespace

void write_colour_token(ScreenAttribute attribute) {
    put('[');
    const auto& foreground_names = is_bright(attribute) ? BrightColourNames : ColourNames;
    put_text(foreground_names[foreground_of(attribute)]);
    if (int background = background_of(attribute)) {
        put_text(" on ");
        put_text(ColourNames[background]);
    }
    put(']');
    if (is_blinking(attribute))
        put_text("[blink]");
}
