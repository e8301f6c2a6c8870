#include "oecc/colour_token.h"

#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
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

// The token of an attribute: "[", the foreground, " on " and the background
// unless it is black, "]", then "[blink]" for blink.
constexpr ColourToken colour_token(ScreenAttribute attribute) {
    ColourToken token;
    token.append("[");
    const auto& foreground_names = is_bright(attribute) ? BrightColourNames : ColourNames;
    token.append(foreground_names[foreground_of(attribute)]);
    if (int background = background_of(attribute))
        token.append(" on ").append(ColourNames[background]);
    token.append("]");
    if (is_blinking(attribute))
        token.append("[blink]");
    return token;
}

}  // namespace

const std::array<ColourToken, 256> ColourTokens = table_by_byte(colour_token);

void write_colour_token(ScreenAttribute attribute) {
    unsigned char* q = reserve_output(StandardOutput, ColourTokenRoom);
    commit_output(StandardOutput, write_colour_token_at(q, attribute));
}
