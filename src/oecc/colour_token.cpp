#include "oecc/colour_token.h"

#include <array>
#include <cstring>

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

// The token of every attribute, made once by the compiler from the names
// above: "[", the foreground, " on " and the background unless it is black,
// "]", then "[blink]" for blink. 34 bytes at most.
struct ColourToken {
    unsigned char length;
    char text[ColourTokenRoom - 1];
};

constexpr void append(ColourToken& token, const char* text) {
    while (*text != 0)
        token.text[token.length++] = *text++;
}

constexpr ColourToken make_colour_token(ScreenAttribute attribute) {
    ColourToken token{};
    append(token, "[");
    const auto& foreground_names = is_bright(attribute) ? BrightColourNames : ColourNames;
    append(token, foreground_names[foreground_of(attribute)]);
    if (int background = background_of(attribute)) {
        append(token, " on ");
        append(token, ColourNames[background]);
    }
    append(token, "]");
    if (is_blinking(attribute))
        append(token, "[blink]");
    return token;
}

constexpr std::array<ColourToken, 256> make_colour_tokens() {
    std::array<ColourToken, 256> tokens{};
    for (unsigned a = 0; a < 256; ++a)
        tokens[a] = make_colour_token(static_cast<ScreenAttribute>(a));
    return tokens;
}

constexpr auto ColourTokens = make_colour_tokens();

}  // namespace

unsigned char* write_colour_token_at(unsigned char* q, ScreenAttribute attribute) {
    const ColourToken& token = ColourTokens[attribute];
    std::memcpy(q, token.text, sizeof token.text);
    return q + token.length;
}

void write_colour_token(ScreenAttribute attribute) {
    unsigned char* q = reserve_output(StandardOutput, ColourTokenRoom);
    StandardOutput.next = write_colour_token_at(q, attribute);
}
