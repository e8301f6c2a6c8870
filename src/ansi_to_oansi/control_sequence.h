// What the control sequences of an Ansi file (ESC "[" parameters final-byte)
// become in oAnsi: parse, then one flat switch on the final byte, with the
// colour and the cursor position each in a function of its own.
#pragma once

#include <cstdint>
#include <cstring>

#include "ansi_to_oansi/colour_state.h"
#include "ansi_to_oansi/sequence_parameters.h"
#include "oansi/codes.h"
#include "platform/stream.h"

// What the translation of a sequence rests on and writes, as the switch
// says for each final byte.
enum class SequenceEffect : unsigned char {
    Fixed,     // bytes on standard output that follow from the sequence alone
    Colour,    // a change of the colour state, then the code of the whole state
    Reported,  // a message on standard error, and perhaps bytes on standard output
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

// Called after ESC "[": reads the parameters and the final byte, writes
// their translation; a trailer that begins with a final byte ^Z is skipped.
void translate_control_sequence(InputStream& in, ColourState& colour);

// Reads the parameters and the final byte of a sequence, after ESC "[".
// False when the sequence is abandoned, by a byte 0 or by the end of the
// input: then nothing is to be written for it.
bool read_control_sequence(InputStream& in, SequenceParameters& parameters, unsigned char& final_byte);

// Writes the translation of a sequence read.
SequenceEffect act_on_sequence(ColourState& colour, const SequenceParameters& parameters, unsigned char final_byte);

// Writes the text count times; a count of 0 means the default count.
void write_repeated(const char* text, std::uint16_t count, std::uint16_t default_count);

// Applies every value to the colour state, first to last, then writes the
// code of the whole state.
void translate_colour(ColourState& colour, const SequenceParameters& parameters);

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

// The code of a cursor position: ^V ^H, row and column. Column 26 would be
// the byte 26, which the board takes as end of file: column 25 and one step
// right instead. Stored at q in one move of 8 bytes (room for all of them);
// returns the end of the code.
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
