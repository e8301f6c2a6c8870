#include "ansi_to_oansi/replay.h"

#include <cstring>

namespace {

// Whether n bytes from p are their first RepeatedOutput over and over, as a
// slot replays them.
bool repeats_first_bytes(const unsigned char* p, std::size_t n) {
    return n <= RepeatedOutput || std::memcmp(p, p + RepeatedOutput, n - RepeatedOutput) == 0;
}

// ESC "[", before a sequence text.
constexpr std::size_t EscapeBracket = 2;

// The plain translation of a sequence read, remembered where it is of a
// form that the cache can replay.
void act_and_remember(const SequenceText& text, const SequenceParameters& parameters, unsigned char final_byte,
                      ColourState& colour, ReplayCache& cache) {
    // With room made first, a translation that fits is not flushed away and
    // lies in the buffer after `start`.
    const unsigned char* start = reserve_output(StandardOutput, MaxRememberedOutput);
    std::uint64_t before = bytes_written(StandardOutput);
    ColourChange change;
    SequenceEffect effect = act_on_sequence(colour, parameters, final_byte, change);
    std::uint64_t written = bytes_written(StandardOutput) - before;

    switch (effect) {
    case SequenceEffect::Colour: remember_colour(cache, text, change); break;
    case SequenceEffect::ColourValues: break;  // not of the one form that a slot holds
    case SequenceEffect::Fixed:
        // The translation's first bytes, and past a shorter one what the
        // buffer holds there, which a replay stores but does not count.
        if (written <= MaxRememberedOutput && repeats_first_bytes(start, written))
            remember_output(cache, text, start, static_cast<unsigned>(written));
        break;
    case SequenceEffect::Reported: break;  // the message must be written each time
    }
}

// A colour sequence that is one change of the packed state: the code of
// the state after it, remembered. Returns the state.
[[gnu::always_inline]] inline unsigned remember_colour_change(const SequenceText& text, ColourChange change,
                                                              unsigned colour, ReplayCache& cache) {
    colour = (colour & change.keep) | change.set;
    unsigned char* q = reserve_output(StandardOutput, StoredSize<7>);
    commit_output(StandardOutput, store_colour_code(q, colour));
    remember_colour(cache, text, change);
    return colour;
}

// A cursor position: its code, remembered. Returns the colour state, which
// it leaves as it was.
[[gnu::always_inline]] inline unsigned remember_cursor_position(const SequenceText& text, CursorPosition position,
                                                                unsigned colour, ReplayCache& cache) {
    unsigned char* q = reserve_output(StandardOutput, RepeatedOutput);
    unsigned char* end = store_cursor_position(q, position);
    remember_output(cache, text, q, static_cast<unsigned>(end - q));
    commit_output(StandardOutput, end);
    return colour;
}

}  // namespace

void reset_replay_cache(ReplayCache& cache) {
    std::memset(cache.slots, 0, sizeof cache.slots);
    cache.prepared = true;
}

bool translate_and_remember(InputStream& in, ColourState& colour, ReplayCache& cache) {
    SequenceText text = find_sequence_text(input_at(in) + 2);
    if (text.length == 0)
        return false;
    translate_and_remember(in, text, colour, cache);
    return true;
}

unsigned translate_and_remember_packed(InputStream& in, unsigned text_length, unsigned colour, ReplayCache& cache) {
    if (text_length == 0) {
        ColourState state = UnpackedColours[colour];
        return translate_and_remember(in, state, cache) ? pack_colour(state) : NotTranslated;
    }
    const unsigned char* p = input_at(in) + EscapeBracket;
    SequenceText text = sequence_text_at(p, text_length);
    unsigned char final_byte = p[text_length - 1];
    consume_input(in, EscapeBracket + text.length);
    // The two kinds that art holds in their thousands, each straight from
    // its bytes by the plain translation's own steps, as act_on_sequence
    // takes them: a colour sequence that is one change of the colour
    // state, and a cursor position.
    SequenceAction action = sequence_action(final_byte);
    ColourChange change;
    if (action == SequenceAction::Colour && colour_change_at_hand(p, text_length - 1, change)) [[likely]]
        return remember_colour_change(text, change, colour, cache);
    CursorPosition position;
    if (action == SequenceAction::CursorPosition && cursor_position_at_hand(p, text_length - 1, position))
        return remember_cursor_position(text, position, colour, cache);
    SequenceParameters parameters;
    if (!read_parameters_at_hand(p, text_length - 1, parameters)) [[unlikely]] {
        parameters = SequenceParameters{};
        read_sequence_text(p, text_length, parameters);
    }
    if (action == SequenceAction::CursorPosition)
        return remember_cursor_position(text, cursor_position_of(parameters), colour, cache);
    if (action == SequenceAction::Colour && colour_change_of(parameters, change))
        return remember_colour_change(text, change, colour, cache);
    ColourState state = UnpackedColours[colour];
    act_and_remember(text, parameters, final_byte, state, cache);
    return pack_colour(state);
}

void translate_and_remember(InputStream& in, const SequenceText& text, ColourState& colour, ReplayCache& cache) {
    SequenceParameters parameters;
    unsigned char final_byte = read_sequence_text(input_at(in) + EscapeBracket, text.length, parameters);
    consume_input(in, EscapeBracket + text.length);
    act_and_remember(text, parameters, final_byte, colour, cache);
}
