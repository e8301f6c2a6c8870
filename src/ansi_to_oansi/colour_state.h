// The colour of the text in modes -t and -a: what each colour value does to
// it, and the code of the whole state in oAnsi.
#pragma once

#include <cstdint>

#include "byte_path/fixed_text.h"
#include "oansi/codes.h"

// The colour of the text as the colour sequences so far have set it, kept
// for the whole run. It starts black on black, unlike a reset (white on black).
struct ColourState {
    int foreground = 0;  // ANSI colour numbers 0 to 7
    int background = 0;
    bool bright = false;
    bool blink = false;
};

// What one value of a colour sequence does.
constexpr void apply_colour_value(ColourState& colour, std::uint16_t value) {
    switch (value) {
    case 0: colour = ColourState{7, 0, false, false}; break;
    case 1: colour.bright = true; break;
    case 5: colour.blink = true; break;
    case 8:
        colour.foreground = 0;
        colour.background = 0;
        break;
    case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
        colour.foreground = value - 30;
        break;
    case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47:
        colour.background = value - 40;
        break;
    default: break;  // underline, reverse video and every other value change nothing
    }
}

// Whether a colour value changes nothing in any state (underline, reverse
// video and the others that oAnsi has no room for): it leaves both a state
// with nothing set and one with everything set as they were.
constexpr bool colour_value_is_dropped(std::uint16_t value) {
    auto unchanged = [value](ColourState state) {
        ColourState before = state;
        apply_colour_value(state, value);
        return state.foreground == before.foreground && state.background == before.background &&
               state.bright == before.bright && state.blink == before.blink;
    };
    return unchanged(ColourState{0, 0, false, false}) && unchanged(ColourState{7, 7, true, true});
}

// The code of a colour state: ^V ^A and the attribute (the PC colours and
// bright, never the blink bit), then ^V ^B while blink is on.
using ColourCode = FixedText<7>;

constexpr ColourCode colour_code(const ColourState& colour) {
    int attribute = ansi_to_pc_colour(colour.foreground) + (colour.bright ? AttributeBright : 0) +
                    (ansi_to_pc_colour(colour.background) << AttributeBackgroundShift);
    ColourCode code;
    code.append(static_cast<char>(CodeVideo)).append(static_cast<char>(VideoAttribute));
    code.append(static_cast<char>(attribute));
    if (colour.blink)
        code.append(static_cast<char>(CodeVideo)).append(static_cast<char>(VideoBlink));
    return code;
}
