#include "ansi_to_oansi/replay.h"

#include <cstring>

namespace {

// Where a text not remembered yet goes: an empty slot of its two, else the
// second (a text is never all zero, as its final byte is not).
RememberedSequence& slot_for(ReplayCache& cache, const SequenceText& text) {
    RememberedSequence* slots = &cache.slots[first_slot_of(text)];
    return slots[0].word[0] == 0 && slots[0].word[1] == 0 ? slots[0] : slots[1];
}

// Whether n bytes from p are their first RepeatedOutput over and over, as a
// slot replays them.
bool repeats_first_bytes(const unsigned char* p, std::size_t n) {
    return n <= RepeatedOutput || std::memcmp(p, p + RepeatedOutput, n - RepeatedOutput) == 0;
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
    ColourState state = UnpackedColours[colour];
    if (text_length != 0)
        translate_and_remember(in, sequence_text_at(input_at(in) + 2, text_length), state, cache);
    else if (!translate_and_remember(in, state, cache))
        return NotTranslated;
    return pack_colour(state);
}

void translate_and_remember(InputStream& in, const SequenceText& text, ColourState& colour, ReplayCache& cache) {
    constexpr std::size_t EscapeBracket = 2;
    SequenceParameters parameters;
    unsigned char final_byte = read_sequence_text(input_at(in) + EscapeBracket, text.length, parameters);
    consume_input(in, EscapeBracket + text.length);

    // With room made first, a translation that fits is not flushed away and
    // lies in the buffer after `start`.
    const unsigned char* start = reserve_output(StandardOutput, MaxRememberedOutput);
    std::uint64_t before = bytes_written(StandardOutput);
    ColourChange change;
    SequenceEffect effect = act_on_sequence(colour, parameters, final_byte, change);
    std::uint64_t written = bytes_written(StandardOutput) - before;

    RememberedSequence& slot = slot_for(cache, text);
    switch (effect) {
    case SequenceEffect::Colour: slot = RememberedSequence{{text.word[0], text.word[1]}, true, change, 0, {}}; break;
    case SequenceEffect::ColourValues: break;  // not of the one form that a slot holds
    case SequenceEffect::Fixed:
        if (written <= MaxRememberedOutput && repeats_first_bytes(start, written)) {
            slot = RememberedSequence{{text.word[0], text.word[1]}, false, {}, static_cast<unsigned char>(written), {}};
            // The translation's first bytes, and past a shorter one what
            // the buffer holds there, which a replay stores but does not count.
            std::memcpy(slot.output, start, sizeof slot.output);
        }
        break;
    case SequenceEffect::Reported: break;  // the message must be written each time
    }
}
