// What the control sequences of an Ansi file (ESC "[" parameters final-byte)
// become in oAnsi: parse, then one flat switch on the final byte, with the
// colour and the cursor position each in a function of its own.
#pragma once

#include <cstdint>

#include "ansi_to_oansi/sequence_parameters.h"
#include "byte_path/fixed_text.h"
#include "oansi/codes.h"
#include "platform/stream.h"

// The colour of the text as the colour sequences so far have set it, kept
// for the whole run. It starts black on black, unlike a reset (white on black).
struct ColourState {
    int foreground = 0;  // ANSI colour numbers 0 to 7
    int background = 0;
    bool bright = false;
    bool blink = false;
};

// What the translation of a sequence rests on and writes, as the switch
// says for each final byte; the reader's replay cache remembers only what
// repeats (replay.h).
enum class SequenceEffect : unsigned char {
    Fixed,     // bytes on standard output that follow from the sequence alone
    Colour,    // a change of the colour state, then the code of the whole state
    Reported,  // a message on standard error, and perhaps bytes on standard output
};

// What a sequence does, by its final byte (case matters); act_on_sequence
// acts by it, and the scan of a pack counts by it.
enum class SequenceAction : unsigned char {
    CursorUp,
    CursorDown,
    CursorRight,
    CursorLeft,
    CursorPosition,
    EraseDisplay,
    EraseLine,
    Colour,
    KeyboardReassignment,  // dropped, with a message
    Unsupported,           // echoed with its values, with a message
};

constexpr SequenceAction sequence_action(unsigned char final_byte) {
    switch (final_byte) {
    case 'A': return SequenceAction::CursorUp;
    case 'B': return SequenceAction::CursorDown;
    case 'C': return SequenceAction::CursorRight;
    case 'D': return SequenceAction::CursorLeft;
    case 'H':
    case 'f': return SequenceAction::CursorPosition;
    case 'J': return SequenceAction::EraseDisplay;
    case 'K': return SequenceAction::EraseLine;
    case 'm': return SequenceAction::Colour;
    case 'p': return SequenceAction::KeyboardReassignment;
    default: return SequenceAction::Unsupported;
    }
}

// Called after ESC "[": reads the parameters and the final byte, writes their translation.
void translate_control_sequence(InputStream& in, ColourState& colour);

// Reads the parameters and the final byte of a sequence, after ESC "[".
// False when the sequence is abandoned, by a byte 0 or by the end of the
// input: then nothing is to be written for it.
bool read_control_sequence(InputStream& in, SequenceParameters& parameters, unsigned char& final_byte);

// Writes the translation of a sequence read.
SequenceEffect act_on_sequence(ColourState& colour, const SequenceParameters& parameters,
                               unsigned char final_byte);

// Writes the text count times; a count of 0 means the default count.
void write_repeated(const char* text, std::uint16_t count, std::uint16_t default_count);

// Applies every value to the colour state, first to last, then writes the
// code of the whole state.
void translate_colour(ColourState& colour, const SequenceParameters& parameters);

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

inline void apply_colour_values(ColourState& colour, const SequenceParameters& parameters) {
    for (int i = 0; i < parameters.count; ++i)
        apply_colour_value(colour, static_cast<std::uint16_t>(parameters.values[i]));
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

// Where a cursor-position sequence puts the cursor: row and column from
// the first two values, each at least 1 (as signed 16-bit numbers), with no
// upper bound; written as one byte each, their low 8 bits.
struct CursorPosition {
    int row;
    int column;
};

constexpr CursorPosition cursor_position_of(const SequenceParameters& parameters) {
    int row = parameters.values[0];
    int column = parameters.values[1];
    return CursorPosition{row < 1 ? 1 : row, column < 1 ? 1 : column};
}

void translate_cursor_position(const SequenceParameters& parameters);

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
