// The colour state packed into one byte, for the fast path: what each
// colour value does to that byte is worked out by the compiler from the
// values' own definition (apply_colour_value, colour_state.h), so that a
// colour sequence is one change of the byte, which the replay cache keeps.
#pragma once

#include <array>
#include <cstdint>

#include "ansi_to_oansi/colour_state.h"
#include "ansi_to_oansi/sequence_parameters.h"
#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
#include "oansi/codes.h"

// The state as a screen attribute: PC colour numbers, bright in bit 3 and
// blink in bit 7.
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

// The colour state of each packed state.
inline constexpr std::array<ColourState, 256> UnpackedColours =
    table_by_byte([](unsigned char colour) { return unpack_colour(colour); });

// A change of the packed state: the bits it keeps, and those it sets.
struct ColourChange {
    unsigned char keep;
    unsigned char set;
};

constexpr unsigned apply_change(unsigned colour, ColourChange change) { return (colour & change.keep) | change.set; }

// One change, then another, as one: (c & k1 | s1) & k2 | s2 is
// c & (k1 & k2) | (s1 & k2 | s2).
constexpr ColourChange fold_changes(ColourChange first, ColourChange then) {
    return ColourChange{static_cast<unsigned char>(first.keep & then.keep),
                        static_cast<unsigned char>((first.set & then.keep) | then.set)};
}

// What one colour value does to the packed state, read off the value's own
// definition run on probe states: the state with every bit clear shows what
// the value sets, the one with every bit set what it keeps as well. Each
// state with one bit set must agree with that change (a bit that follows
// another, or that two bits make together, shows there), or the value is
// not of that form: `exact` is false.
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

namespace packed_colour_detail {

// The values below 256, those that colour sequences use, from a table; any
// other worked out when it comes.
constexpr auto ValueChanges = table_by_byte([](unsigned char value) { return value_change(value); });

[[gnu::noinline, gnu::cold]] inline ValueChange change_of_large(std::uint16_t value) { return value_change(value); }

inline ValueChange change_of(std::uint16_t value) {
    return value < ValueChanges.size() ? ValueChanges[value] : change_of_large(value);
}

}  // namespace packed_colour_detail

// The change that the values of a colour sequence make, one after the
// other. False when a value is not of that form.
inline bool colour_change_of(const SequenceParameters& parameters, ColourChange& change) {
    ColourChange all{0xff, 0};
    for (int i = 0; i < parameters.count; ++i) {
        ValueChange one = packed_colour_detail::change_of(static_cast<std::uint16_t>(parameters.values[i]));
        if (!one.exact)
            return false;
        all = fold_changes(all, one.change);
    }
    change = all;
    return true;
}

// The code of each packed state, from the colour code of the plain
// translation.
using PackedColourCodes = std::array<ColourCode, 256>;

constexpr PackedColourCodes make_packed_colour_codes() {
    return table_by_byte([](unsigned char colour) { return colour_code(unpack_colour(colour)); });
}
