#include "ansi_to_oansi/fast/replay.h"

#include <cstring>

#include "ansi_to_oansi/control_sequence.h"
#include "ansi_to_oansi/fast/parameters_at_hand.h"

namespace {

// Whether n bytes from p are their first RepeatedOutput over and over, as a
// replay writes them.
bool repeats_first_bytes(const unsigned char* p, std::size_t n) {
    return n <= RepeatedOutput || std::memcmp(p, p + RepeatedOutput, n - RepeatedOutput) == 0;
}

// Remembers `written` bytes of output, the RepeatedOutput bytes at `output`
// over and over (all of them are read, also past a shorter translation).
void remember_output(ReplayCache& cache, const SequenceText& text, const unsigned char* output, unsigned written) {
    Replay remembered{false, {}, static_cast<unsigned char>(written), {}};
    std::memcpy(remembered.output, output, sizeof remembered.output);
    remember(cache.memo, text, remembered);
}

// The plain translation of a sequence read, remembered where it writes
// bytes that follow from the sequence alone and fit a slot.
void act_and_remember(const SequenceText& text, const SequenceParameters& parameters, unsigned char final_byte,
                      ColourState& colour, ReplayCache& cache) {
    // With room made first, a translation that fits is not flushed away and
    // lies in the buffer after `start`.
    const unsigned char* start = reserve_output(StandardOutput, MaxRememberedOutput);
    std::uint64_t before = bytes_written(StandardOutput);
    SequenceEffect effect = act_on_sequence(colour, parameters, final_byte);
    std::uint64_t written = bytes_written(StandardOutput) - before;
    // The translation's first bytes, and past a shorter one what the buffer
    // holds there, which a replay stores but does not count. A colour
    // sequence that comes here is not one change of the packed state, and a
    // message must be written each time.
    if (effect == SequenceEffect::Fixed && written <= MaxRememberedOutput && repeats_first_bytes(start, written))
        remember_output(cache, text, start, static_cast<unsigned>(written));
}

}  // namespace

void reset_replay_cache(ReplayCache& cache) {
    forget_sequences(cache.memo);
    cache.prepared = true;
}

unsigned translate_and_remember(InputStream& in, unsigned length, unsigned colour, ReplayCache& cache) {
    const unsigned char* p = input_at(in) + EscapeBracket;
    SequenceText text = sequence_text_at(p, length);
    unsigned char final_byte = p[length - 1];
    SequenceParameters parameters;
    if (read_parameters_at_hand(p, length - 1, parameters)) [[likely]] {
        consume_input(in, EscapeBracket + length);
    } else {
        // A value too long to read in one go: the plain reader, on the same bytes.
        parameters = SequenceParameters{};
        consume_input(in, EscapeBracket);
        read_control_sequence(in, parameters, final_byte);
    }
    // The two kinds that art holds in their thousands, each by the one step
    // of the plain translation that it takes for them.
    switch (sequence_action(final_byte)) {
    case SequenceAction::Colour: {
        ColourChange change;
        if (!colour_change_of(parameters, change))
            break;
        colour = apply_change(colour, change);
        unsigned char* q = reserve_output(StandardOutput, StoredSize<7>);
        commit_output(StandardOutput, store_colour_code(q, colour));
        remember(cache.memo, text, Replay{true, change, 0, {}});
        return colour;
    }
    case SequenceAction::CursorPosition: {
        unsigned char* q = reserve_output(StandardOutput, RepeatedOutput);
        unsigned char* end = store_cursor_position(q, cursor_position_of(parameters));
        remember_output(cache, text, q, static_cast<unsigned>(end - q));
        commit_output(StandardOutput, end);
        return colour;
    }
    default: break;
    }
    ColourState state = UnpackedColours[colour];
    act_and_remember(text, parameters, final_byte, state, cache);
    return pack_colour(state);
}
