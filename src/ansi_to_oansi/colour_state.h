// The colour of the text in modes -t and -a: what each colour value does to
// it, and the code of the whole state in oAnsi. The state fits in one byte,
// the screen attribute, and the compiler works out from the values' own
// definition what each does to that byte, so that a run of values is a few
// operations on it.
#pragma once

#include <array>
#include <cstdint>

#include "ansi_to_oansi/sequence_parameters.h"
#include "byte_path/byte_table.h"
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

// The colour state packed into one byte, the screen attribute: PC colour
// numbers, bright in bit 3 and blink in bit 7.
constexpr unsigned pack_colour(const ColourState& c) {
    return static_cast<unsigned>(ansi_to_pc_colour(c.foreground)) |
           static_cast<unsigned>(ansi_to_pc_colour(c.background)) << AttributeBackgroundShift |
           (c.bright ? AttributeBright : 0u) | (c.blink ? AttributeBlink : 0u);
}

constexpr ColourState unpack_colour(unsigned colour) {
    auto attribute = static_cast<ScreenAttribute>(colour);
    return ColourState{pc_to_ansi_colour(foreground_of(attribute)), pc_to_ansi_colour(background_of(attribute)),
                       is_bright(attribute), is_blinking(attribute)};
}

// A change of the packed state: colour = (colour & keep) | set.
struct ColourChange {
    unsigned char keep;
    unsigned char set;
};

// What one colour value does to the packed state, read off the value's own
// definition run on probe states: the state with every bit clear shows what
// the value sets, the one with every bit set what it keeps as well. Each
// state with one bit set must agree with that change (a bit that follows
// another, or that two bits make together, shows there), or the value is
// not of that form: `exact` is false. The tests and the fuzz targets hold
// the readers against the plain reader besides.
struct ValueChange {
    ColourChange change;
    bool exact;
};

constexpr ValueChange value_change(std::uint16_t value) {
    auto after = [value](unsigned state) {
        ColourState colour = unpack_colour(state);
        apply_colour_value(colour, value);
        return pack_colour(colour);
    };
    unsigned set = after(0);
    unsigned keep = after(0xff) & ~set;
    for (unsigned bit = 0; bit < 8; ++bit) {
        unsigned probe = 1u << bit;
        if (after(probe) != ((probe & keep) | set))
            return ValueChange{{}, false};
    }
    return ValueChange{{static_cast<unsigned char>(keep), static_cast<unsigned char>(set)}, true};
}

namespace colour_state_detail {

// The values below 256, those that colour sequences use; any other is
// applied by its definition.
constexpr auto ValueChanges = table_by_byte([](unsigned char value) { return value_change(value); });

inline ValueChange change_of(std::uint16_t value) {
    return value < ValueChanges.size() ? ValueChanges[value] : ValueChange{{}, false};
}

}  // namespace colour_state_detail

// The change that the values of a sequence make, one after the other:
// (colour & k1 | s1) & k2 | s2 is colour & (k1 & k2) | (s1 & k2 | s2).
// False when a value is not of that form.
inline bool colour_change_of(const SequenceParameters& parameters, ColourChange& change) {
    unsigned keep = 0xff, set = 0;
    for (int i = 0; i < parameters.count; ++i) {
        ValueChange one = colour_state_detail::change_of(static_cast<std::uint16_t>(parameters.values[i]));
        if (!one.exact)
            return false;
        keep &= one.change.keep;
        set = (set & one.change.keep) | one.change.set;
    }
    change = {static_cast<unsigned char>(keep), static_cast<unsigned char>(set)};
    return true;
}

// The same for the values of a colour sequence whose bytes are at hand:
// the `size` parameter bytes at p (at most 15, every one a digit or ";";
// 17 may be read from p), as read_parameters_at_hand and then
// colour_change_of would take them, value by value with no parameters in
// between. Also false, leaving them to those two, where a value has more
// than 2 digits or the values are more than the ten that count.
inline bool colour_change_at_hand(const unsigned char* p, unsigned size, ColourChange& change) {
    unsigned keep = 0xff, set = 0;
    unsigned values = 0;
    bool one_change = take_values_at_hand(p, size, [&](unsigned start, unsigned digits) {
        if (digits > 2 || ++values > MaxSequenceValues) [[unlikely]]
            return false;
        // The first digit times 0, 1 or 10 and the second times 0 or 1, by
        // the number of digits, with no branch on it to be guessed wrong
        // (no digit is the value 0, as a value never given is).
        unsigned first = p[start] - '0';
        unsigned second = p[start + 1] - '0';
        unsigned two = digits >> 1;
        unsigned value = first * (digits + 8 * two) + second * two;
        ValueChange one = colour_state_detail::ValueChanges[value];
        keep &= one.change.keep;
        set = (set & one.change.keep) | one.change.set;
        return one.exact;
    });
    if (one_change)
        change = {static_cast<unsigned char>(keep), static_cast<unsigned char>(set)};
    return one_change;
}

// The colour state of each packed state.
inline constexpr std::array<ColourState, 256> UnpackedColours =
    table_by_byte([](unsigned char colour) { return unpack_colour(colour); });

// Applies every value to the colour state, first to last. True when the
// values are one change of the packed state, which `change` then holds.
inline bool apply_colour_values(ColourState& colour, const SequenceParameters& parameters, ColourChange& change) {
    if (colour_change_of(parameters, change)) {
        colour = UnpackedColours[(pack_colour(colour) & change.keep) | change.set];
        return true;
    }
    for (int i = 0; i < parameters.count; ++i)
        apply_colour_value(colour, static_cast<std::uint16_t>(parameters.values[i]));
    return false;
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

// The code of each packed state.
using ColourCodes = std::array<ColourCode, 256>;

constexpr ColourCodes make_colour_codes() {
    return table_by_byte([](unsigned char colour) { return colour_code(unpack_colour(colour)); });
}
