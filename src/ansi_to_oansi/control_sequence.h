// What the control sequences of an Ansi file (ESC "[" parameters final-byte)
// become in oAnsi: parse, then one flat switch on the final byte, with the
// colour and the cursor position each in a function of its own.
#pragma once

#include <cstdint>
#include <cstring>

#include "ansi_to_oansi/colour_state.h"
#include "ansi_to_oansi/sequence_parameters.h"
#include "byte_path/fixed_text.h"
#include "oansi/codes.h"
#include "platform/stream.h"

// What the translation of a sequence rests on and writes, as the switch
// says for each final byte; the reader's replay cache remembers only what
// repeats (replay.h).
enum class SequenceEffect : unsigned char {
    Fixed,         // bytes on standard output that follow from the sequence alone
    Colour,        // one change of the colour state (given back), then the code of the whole state
    ColourValues,  // a change of the colour state value by value, then the code of the whole state
    Reported,      // a message on standard error, and perhaps bytes on standard output
};

// A lone ESC, one that "[" does not follow, becomes ESC and the byte after
// it, which is passed on without a second look. Stores the two at q and
// returns their end.
inline unsigned char* store_lone_escape(unsigned char* q, unsigned char next) {
    q[0] = ByteEscape;
    q[1] = next;
    return q + 2;
}

inline void write_lone_escape(unsigned char next) {
    unsigned char* q = reserve_output(StandardOutput, 2);
    commit_output(StandardOutput, store_lone_escape(q, next));
}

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

// The same for a sequence whose bytes are at hand: the `length` bytes at
// text after ESC "[", its last byte the final byte and every other a digit
// or ";". Returns the final byte.
inline unsigned char read_sequence_text(const unsigned char* text, unsigned length, SequenceParameters& parameters) {
    ParameterPlace place;
    for (unsigned i = 0; i + 1 < length; ++i)
        take_parameter_byte(parameters, place, text[i]);
    end_parameters(parameters, place);
    return text[length - 1];
}

// Writes the translation of a sequence read. For a colour sequence whose
// values are one change of the packed colour state, `change` holds it.
SequenceEffect act_on_sequence(ColourState& colour, const SequenceParameters& parameters, unsigned char final_byte,
                               ColourChange& change);

// Writes the text count times; a count of 0 means the default count.
void write_repeated(const char* text, std::uint16_t count, std::uint16_t default_count);

// Applies every value to the colour state, first to last, then writes the
// code of the whole state. True when the values are one change of the
// packed state, which `change` then holds.
bool translate_colour(ColourState& colour, const SequenceParameters& parameters, ColourChange& change);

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

// The same for the parameters of a sequence whose bytes are at hand: the
// `size` parameter bytes at p (at most 15, every one a digit or ";"; 20 may
// be read from p), as read_parameters_at_hand and then cursor_position_of
// would take them, the first two values straight from their digits. False,
// leaving them to those two, where one of the two has more than 3 digits.
inline bool cursor_position_at_hand(const unsigned char* p, unsigned size, CursorPosition& position) {
    std::uint32_t ends = value_ends(p, size);
    unsigned first_end = first_set(ends);
    ends &= ends - 1;
    // No second value: no digits, the value 0, as a value never given is.
    unsigned second_digits = ends != 0 ? first_set(ends) - first_end - 1 : 0;
    if (first_end > 3 || second_digits > 3) [[unlikely]]
        return false;
    // Each digit times 100, 10, 1 or 0, by where it stands among the
    // value's digits, with no branch on their number.
    struct Weights {
        unsigned char digit[3];
    };
    static constexpr Weights ByDigits[4] = {{{0, 0, 0}}, {{1, 0, 0}}, {{10, 1, 0}}, {{100, 10, 1}}};
    auto value = [p](unsigned start, unsigned digits) {
        const Weights& weights = ByDigits[digits];
        return static_cast<int>((p[start] - '0') * weights.digit[0] + (p[start + 1] - '0') * weights.digit[1] +
                                (p[start + 2] - '0') * weights.digit[2]);
    };
    int row = value(0, first_end);
    int column = value(first_end + 1, second_digits);
    position = CursorPosition{row < 1 ? 1 : row, column < 1 ? 1 : column};
    return true;
}

// The code of a cursor position: ^V ^H, row and column. Column 26 would be
// the byte 26, which the board takes as end of file: column 25 and one step
// right instead. Stored at q (room for 8 bytes, all of them written, in one
// move, which a copy of the code read back at once is then taken from);
// returns the end of its bytes.
inline unsigned char* store_cursor_position(unsigned char* q, CursorPosition position) {
    auto [row, column] = position;
    bool past_end_of_file = column == 26;
    unsigned char code[8] = {CodeVideo,
                             VideoCursorPosition,
                             static_cast<unsigned char>(row),
                             static_cast<unsigned char>(past_end_of_file ? 25 : column),
                             CodeVideo,
                             VideoRight};
    std::memcpy(q, code, sizeof code);
    return q + (past_end_of_file ? 6 : 4);
}

void translate_cursor_position(const SequenceParameters& parameters);
