// The scan's shortcut for the sequences that art repeats thousands of
// times: what a sequence adds to the report follows from its bytes alone,
// and for most it is nothing, or only its blink values. Those are
// remembered by their text (as the Ansi reader's replay cache keeps them,
// ansi_to_oansi/replay.h) and passed over when met again, instead of parsed.
#pragma once

#include <cstdint>
#include <cstring>

#include "ansi_to_oansi/replay.h"

struct QuietSequence {
    std::uint64_t word[2];  // as SequenceText; both 0 in an empty slot, which no text matches
    std::uint64_t blink;    // the blink values it holds
};

struct QuietSequences {
    QuietSequence slots[1u << RememberedBits];
};

inline void forget_quiet_sequences(QuietSequences& quiet) { std::memset(quiet.slots, 0, sizeof quiet.slots); }

// The slot that remembers the text, or null.
inline const QuietSequence* remembered_quiet(const QuietSequences& quiet, const SequenceText& text) {
    const QuietSequence* slots = &quiet.slots[first_slot_of(text)];
    for (int i = 0; i < 2; ++i)
        if (((slots[i].word[0] ^ text.word[0]) | (slots[i].word[1] ^ text.word[1])) == 0)
            return &slots[i];
    return nullptr;
}

inline void remember_quiet(QuietSequences& quiet, const SequenceText& text, std::uint64_t blink) {
    QuietSequence* slots = &quiet.slots[first_slot_of(text)];
    QuietSequence& slot = slots[0].word[0] == 0 && slots[0].word[1] == 0 ? slots[0] : slots[1];
    slot = QuietSequence{{text.word[0], text.word[1]}, blink};
}
