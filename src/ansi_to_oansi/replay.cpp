#include "ansi_to_oansi/replay.h"

#include <array>
#include <cstring>

namespace {

// The probe states: every bit of the packed state clear, every bit set,
// then each state with one bit set.
constexpr std::array<ColourState, 10> make_probes() {
    std::array<ColourState, 10> probes{};
    probes[0] = unpack_colour(0);
    probes[1] = unpack_colour(0xff);
    for (unsigned bit = 0; bit < 8; ++bit)
        probes[2 + bit] = unpack_colour(1u << bit);
    return probes;
}

constexpr auto Probes = make_probes();

// A colour sequence as one change of the packed state, read off the plain
// colour code run on the probes, each value on every probe in turn: the
// state with every bit clear gives what the sequence sets, the one with
// every bit set what it keeps as well. Each state with one bit set must
// agree with that change (a bit that follows another, or that two bits
// make together, shows there), or the sequence is not of that form and is
// not remembered; the tests and the fuzz targets hold the replays against
// the plain reader besides.
bool colour_change_of(const SequenceParameters& parameters, ColourChange& change) {
    std::array<ColourState, 10> states = Probes;
    for (int i = 0; i < parameters.count; ++i)
        for (ColourState& state : states)
            apply_colour_value(state, static_cast<std::uint16_t>(parameters.values[i]));
    unsigned set = pack_colour(states[0]);
    unsigned keep = pack_colour(states[1]) & ~set;
    for (unsigned bit = 0; bit < 8; ++bit) {
        unsigned probe = 1u << bit;
        if (pack_colour(states[2 + bit]) != ((probe & keep) | set))
            return false;
    }
    change = {static_cast<unsigned char>(keep), static_cast<unsigned char>(set)};
    return true;
}

// Where a text not remembered yet goes: an empty slot of its two, else the
// second (a text is never all zero, as its final byte is not).
RememberedSequence& slot_for(ReplayCache& cache, const SequenceText& text) {
    RememberedSequence* slots = &cache.slots[first_slot_of(text)];
    return slots[0].word[0] == 0 && slots[0].word[1] == 0 ? slots[0] : slots[1];
}

// Whether n bytes from p are their first 16 over and over, as a slot
// replays them.
bool repeats_first_16(const unsigned char* p, std::size_t n) {
    return n <= 16 || std::memcmp(p, p + 16, n - 16) == 0;
}

}  // namespace

void reset_replay_cache(ReplayCache& cache) { std::memset(cache.slots, 0, sizeof cache.slots); }

bool translate_and_remember(InputStream& in, ColourState& colour, ReplayCache& cache) {
    constexpr std::size_t EscapeBracket = 2;
    SequenceText text = find_sequence_text(input_at(in) + EscapeBracket);
    if (text.length == 0)
        return false;
    consume_input(in, EscapeBracket);
    SequenceParameters parameters;
    unsigned char final_byte = 0;
    read_control_sequence(in, parameters, final_byte);  // a whole text is never abandoned

    // With room made first, a translation that fits is not flushed away and
    // lies in the buffer after `start`.
    const unsigned char* start = reserve_output(StandardOutput, MaxRememberedOutput);
    std::uint64_t before = bytes_written(StandardOutput);
    SequenceEffect effect = act_on_sequence(colour, parameters, final_byte);
    std::uint64_t written = bytes_written(StandardOutput) - before;

    RememberedSequence& slot = slot_for(cache, text);
    switch (effect) {
    case SequenceEffect::Colour:
        if (ColourChange change; colour_change_of(parameters, change))
            slot = RememberedSequence{{text.word[0], text.word[1]}, true, change, 0};
        break;
    case SequenceEffect::Fixed:
        if (written <= MaxRememberedOutput && repeats_first_16(start, written)) {
            slot = RememberedSequence{{text.word[0], text.word[1]}, false, {}, static_cast<unsigned char>(written)};
            unsigned char* output = cache.output[&slot - cache.slots];
            std::memset(output, 0, sizeof cache.output[0]);
            std::memcpy(output, start, written < sizeof cache.output[0] ? written : sizeof cache.output[0]);
        }
        break;
    case SequenceEffect::Reported: break;  // the message must be written each time
    }
    return true;
}
