// The scan's shortcut for the sequences that art repeats thousands of
// times: what a sequence adds to the report follows from its bytes alone,
// and for most it is nothing, or only its blink values. Those are
// remembered by their text, as the Ansi reader remembers what it met
// (ansi_to_oansi/fast/sequence_memo.h), and passed over when met again,
// instead of parsed.
#pragma once

#include <cstdint>

#include "ansi_to_oansi/fast/sequence_memo.h"

struct QuietSequence {
    std::uint64_t blink;  // the blink values it holds
};

using QuietSequences = SequenceMemo<QuietSequence>;
