/*
 * Turns one control sequence, from the byte after ESC "[" on, into its oAnsi code on standard
 * output. The bytes are first gathered into a parameter record and a final byte, and writing
 * starts only once that final byte has come, so a sequence cut short leaves no trace. The final
 * byte then picks the action. The caller's colour state is all that lasts from one sequence to the
 * next.
 */
#include "ansi_to_oansi/control_sequence.h"

#include <cstring>

#include "platform/messages.h"
#include "sauce/substitute.h"

namespace {

// Rebuilt from the parsed values, not from the bytes read: values 5 and 7 with final byte z give
// ESC [5;7z.
void echo_unsupported(const SequenceParameters& parameters, unsigned char final_byte) {
    put(ByteEscape);
    put('[');
    for (int i = 0; i < parameters.count; ++i) {
        if (i > 0)
            put(';');
        put_decimal(StandardOutput, parameters.values[i]);
    }
    report("Unsupported ANSIcode: %c\n", final_byte);
    put(final_byte);
}

// The closing 0 is needed because write_repeated measures these with strlen.
constexpr char CursorUp[] = {CodeVideo, VideoUp, 0};
constexpr char CursorDown[] = {CodeVideo, VideoDown, 0};
constexpr char CursorRight[] = {CodeVideo, VideoRight, 0};
constexpr char CursorLeft[] = {CodeVideo, VideoLeft, 0};

}  // namespace

void translate_control_sequence(InputStream& in, ColourState& colour) {
    SequenceParameters parameters;
    unsigned char final_byte = 0;
    // The 0 byte that abandons a sequence is already consumed here, so read_ansi carries on after
    // it instead of stopping.
    if (!read_control_sequence(in, parameters, final_byte))
        return;
    act_on_sequence(colour, parameters, final_byte);
    // A trailer may begin with the ^Z that ended the sequence.
    if (final_byte == ByteSubstitute)
        skip_trailer(in, trailer_after_substitute(in));
}

bool read_control_sequence(InputStream& in, SequenceParameters& parameters, unsigned char& final_byte) {
    ParameterPlace place;
    for (;;) {
        int byte = get(in);
        if (byte == 0 || byte == EndOfInput)
            return false;
        // Whatever is no parameter byte ends the sequence, with no check that it is a letter; that
        // is how ^Z can be a final byte.
        if (!is_parameter_byte(static_cast<unsigned char>(byte))) {
            end_parameters(parameters, place);
            final_byte = static_cast<unsigned char>(byte);
            return true;
        }
        take_parameter_byte(parameters, place, static_cast<unsigned char>(byte));
    }
}

SequenceEffect act_on_sequence(ColourState& colour, const SequenceParameters& parameters, unsigned char final_byte) {
    auto first = static_cast<std::uint16_t>(parameters.values[0]);
    switch (sequence_action(final_byte)) {
    case SequenceAction::CursorUp: write_repeated(CursorUp, first, 1); return SequenceEffect::Fixed;
    case SequenceAction::CursorDown: write_repeated(CursorDown, first, 1); return SequenceEffect::Fixed;
    case SequenceAction::CursorRight: write_repeated(CursorRight, first, 1); return SequenceEffect::Fixed;
    case SequenceAction::CursorLeft: write_repeated(CursorLeft, first, 1); return SequenceEffect::Fixed;
    case SequenceAction::CursorPosition: translate_cursor_position(parameters); return SequenceEffect::Fixed;
    // The parameters are ignored: 2J and J both write the same single code.
    case SequenceAction::EraseDisplay: put(CodeClearScreen); return SequenceEffect::Fixed;
    case SequenceAction::EraseLine:
        put(CodeVideo);
        put(VideoClearToEnd);
        return SequenceEffect::Fixed;
    case SequenceAction::Colour: translate_colour(colour, parameters); return SequenceEffect::Colour;
    case SequenceAction::KeyboardReassignment:
        report("Keyboard reassignment removed\n");
        return SequenceEffect::Reported;
    case SequenceAction::Unsupported: break;
    }
    echo_unsupported(parameters, final_byte);
    return SequenceEffect::Reported;
}

void write_repeated(const char* text, std::uint16_t count, std::uint16_t default_count) {
    if (count == 0)
        count = default_count;
    std::size_t size = std::strlen(text);
    unsigned left = count;
    // A size of 0 would divide by zero below, and above 8 a block would hold only one copy.
    if (size > 0 && size <= 8) {
        // As many copies as fit in 16 bytes, written 16 bytes at a time.
        unsigned per_block = static_cast<unsigned>(16 / size);
        unsigned char block[16];
        for (unsigned i = 0; i < per_block; ++i)
            std::memcpy(block + i * size, text, size);
        while (left >= per_block) {
            // All 16 bytes are stored but only whole copies are committed. With size 2 a block
            // holds 8 copies, so a count of 20 takes two blocks and leaves 4 for the last loop.
            unsigned char* q = reserve_output(StandardOutput, sizeof block);
            std::memcpy(q, block, sizeof block);
            commit_output(StandardOutput, q + per_block * size);
            left -= per_block;
        }
    }
    for (; left > 0; --left)
        put_bytes(StandardOutput, text, size);
}

void translate_colour(ColourState& colour, const SequenceParameters& parameters) {
    // Order matters: 1;0 ends with bright off, 0;1 with bright on.
    for (int i = 0; i < parameters.count; ++i)
        apply_colour_value(colour, static_cast<std::uint16_t>(parameters.values[i]));
    unsigned char* q = reserve_output(StandardOutput, StoredSize<7>);
    commit_output(StandardOutput, store_fixed_text(q, colour_code(colour)));
}

void translate_cursor_position(const SequenceParameters& parameters) {
    // The store always fills 8 bytes, though 5;10 commits 4 and 5;26 commits 6.
    unsigned char* q = reserve_output(StandardOutput, 8);
    commit_output(StandardOutput, store_cursor_position(q, cursor_position_of(parameters)));
}
