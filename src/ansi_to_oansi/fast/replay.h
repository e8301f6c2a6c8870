// The Ansi reader's replay cache. Art files repeat a few sequences
// thousands of times, and what a sequence writes follows from its bytes: a
// colour sequence is one change of the packed colour state whatever the
// state is, and the other translations that write no message use no state
// at all. So the cache remembers by its text (sequence_memo.h) what the
// plain translation (control_sequence.h) did for each sequence of at most
// MaxSequenceText bytes, and a sequence met again is replayed instead of
// parsed. Nothing here says what a sequence does: every entry is taken from
// the plain translation, from a run of it or, for the cursor positions and
// colour sequences that it acts on by one step each, from that step
// (cursor_position_of and store_cursor_position, apply_colour_value by
// colour_change_of).
#pragma once

#include <cstddef>

#include "ansi_to_oansi/fast/packed_colour.h"
#include "ansi_to_oansi/fast/sequence_memo.h"
#include "ansi_to_oansi/fast/sequence_text.h"
#include "byte_path/bytes16.h"
#include "byte_path/fixed_text.h"
#include "platform/stream.h"

// A remembered translation writes at most this many bytes, repeating its
// first RepeatedOutput from there on (a 2-byte cursor move up to 80 times).
constexpr unsigned MaxRememberedOutput = 160;
constexpr unsigned RepeatedOutput = 12;

// What a sequence does, as remembered: one change of the colour state, or
// bytes of output.
struct Replay {
    bool is_colour;
    ColourChange change;    // a colour sequence
    unsigned char written;  // any other: its bytes of output, the first RepeatedOutput kept here
    unsigned char output[RepeatedOutput];
};
static_assert(sizeof(SequenceMemo<Replay>::Slot) == 32);

struct ReplayCache {
    SequenceMemo<Replay> memo;
    // Whether the slots were written empty in this run (see
    // prepare_replay_cache). Also the room that a replay of the last slot
    // reads past its output, 16 bytes at a time.
    alignas(32) bool prepared;
};
static_assert(offsetof(SequenceMemo<Replay>::Slot, note) + offsetof(Replay, output) + 16 -
                  sizeof(SequenceMemo<Replay>::Slot) <=
              sizeof(ReplayCache) - offsetof(ReplayCache, prepared));

// Forgets every sequence.
void reset_replay_cache(ReplayCache& cache);

// Before the first lookup of a run: the slots are written empty, all at
// once, so that a lookup does not first map a page of zeros that the
// sequence remembered next must fault in again.
inline void prepare_replay_cache(ReplayCache& cache) {
    if (!cache.prepared) [[unlikely]]
        reset_replay_cache(cache);
}

// The bytes that translate_and_remember needs buffered from the ESC.
constexpr std::size_t SequenceRoom = EscapeBracket + SequenceReadReach;

// At ESC "[", with SequenceRoom bytes buffered from the ESC, of a sequence
// not remembered whose text is the `length` bytes after the ESC "[" (a
// length that find_sequence_text would find, not 0): translates it by the
// plain translation, and remembers what it did where that is of a form that
// the cache can replay. The colour state comes and goes packed. (Given the
// length alone, so that the caller's copy of the text need not leave its
// registers.)
unsigned translate_and_remember(InputStream& in, unsigned length, unsigned colour, ReplayCache& cache);

namespace replay_detail {

// The constant tables of a replay, in one record, so that the fast loop
// reaches them all from one register. Not inline: each file that uses it
// has its own copy, which the loop reaches with fewer instructions.
struct Tables {
    sequence_text_detail::Paddings text_paddings;
    PackedColourCodes colour_codes;
};

constexpr Tables ReplayTables{sequence_text_detail::make_paddings(), make_packed_colour_codes()};

}  // namespace replay_detail

// The text of `length` bytes at p, as sequence_text_at, for a lookup in the cache.
inline SequenceText remembered_text_at(const unsigned char* p, unsigned length) {
    return sequence_text_at(p, length, replay_detail::ReplayTables.text_paddings);
}

// Stores the code of a packed colour state at q (room for StoredSize<7>
// bytes) and returns the end of its bytes.
inline unsigned char* store_colour_code(unsigned char* q, unsigned colour) {
    return store_fixed_text(q, replay_detail::ReplayTables.colour_codes[colour]);
}

// Stores what a remembered sequence writes at q (room for
// MaxRememberedOutput + 16 bytes), applies its change to the packed colour
// state, and returns the end of its bytes.
inline unsigned char* replay(unsigned char* q, const Replay& remembered, unsigned& colour) {
    if (remembered.is_colour) [[likely]] {
        colour = apply_change(colour, remembered.change);
        return store_colour_code(q, colour);
    }
    // 16 bytes stored at a time, of which the first RepeatedOutput count.
    Bytes16 block = load16(remembered.output);
    store16(q, block);
    for (unsigned i = RepeatedOutput; i < remembered.written; i += RepeatedOutput)
        store16(q + i, block);
    return q + remembered.written;
}
