// The Ansi reader's replay cache. Art files repeat a few sequences
// thousands of times, and what a sequence writes follows from its bytes: a
// colour sequence is one change of the colour state whatever the state is,
// and the other translations that write no message use no state at all. So
// a small table, indexed by a hash of the bytes after ESC "[", remembers
// what the plain translation (control_sequence.h) did for each sequence of
// at most 16 bytes, and a sequence met again is replayed instead of parsed.
// Nothing here says what a sequence does: every entry is taken from the
// plain translation, from a run of it or, for the cursor positions and
// colour sequences that it acts on by one step each, from that step
// (store_cursor_position, colour_change_of).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ansi_to_oansi/colour_state.h"
#include "ansi_to_oansi/control_sequence.h"
#include "byte_path/bytes16.h"
#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
#include "platform/stream.h"

// A sequence as it stands in the input: the bytes after ESC "[" up to and
// including the final byte, in two words, with every byte after them 0xff.
// That padding keeps texts of different lengths apart (a shorter text ends
// in a final byte where a longer one has a digit or ";", and a final byte
// 0xff is followed by 0xff where the longer text would go on) and no text
// all 0, as an empty slot is. Only a final byte from 32 up is remembered:
// so a text that matches a remembered one is a whole sequence, its final
// byte one that no byte below 32 (which would be acted on as well) stands in for.
struct SequenceText {
    std::uint64_t word[2];
    unsigned length;  // 0: no final byte among the next 16 bytes, or one below 32
};

// A remembered translation writes at most this many bytes, repeating its
// first RepeatedOutput from there on (a 2-byte cursor move up to 80 times).
constexpr unsigned MaxRememberedOutput = 160;
constexpr unsigned RepeatedOutput = 12;

// 32 bytes, so that a slot's place is a hash shifted.
struct alignas(32) RememberedSequence {
    std::uint64_t word[2];  // as SequenceText; both 0 in an empty slot, which no text matches
    bool is_colour;
    ColourChange change;    // a colour sequence
    unsigned char written;  // any other: its bytes of output, the first RepeatedOutput kept here
    unsigned char output[RepeatedOutput];
};
static_assert(sizeof(RememberedSequence) == 32);

// 1024 slots: enough for the sequences of real art, and a table small
// enough that a short run does not pay for many pages of it.
constexpr unsigned RememberedBits = 10;

struct ReplayCache {
    RememberedSequence slots[1u << RememberedBits];
    // Whether the slots were written empty in this run (see
    // prepare_replay_cache). Also the room that a replay of the last slot
    // reads past its output, 16 bytes at a time.
    alignas(32) bool prepared;
};
static_assert(offsetof(RememberedSequence, output) + 16 - sizeof(RememberedSequence) <=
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

// Called at ESC "[", with at least 18 bytes buffered from there. When the
// sequence is one that the cache can hold (a whole sequence of at most 16
// bytes after ESC "[", its final byte from 32 up), translates it by the
// plain translation, remembers what it did where that is of a form that
// the cache can replay, and returns true. Else reads nothing and returns
// false, leaving the sequence to the reader's loop.
bool translate_and_remember(InputStream& in, ColourState& colour, ReplayCache& cache);

// The same for a sequence whose text is known to be one that the cache can
// hold.
void translate_and_remember(InputStream& in, const SequenceText& text, ColourState& colour, ReplayCache& cache);

// Both with the colour state packed, for the reader's fast loop: they return
// the state after the sequence, translate_and_remember_packed NotTranslated
// where translate_and_remember returns false. text_length: that of a text
// known to be one that the cache can hold, with 32 bytes at hand after
// ESC "[", or 0 where it is not known.
constexpr unsigned NotTranslated = ~0u;
unsigned translate_and_remember_packed(InputStream& in, unsigned text_length, unsigned colour, ReplayCache& cache);

// For the reader's fast loop.

namespace replay_detail {

// The first n bytes of a word as they lie in memory.
constexpr std::uint64_t leading_bytes(unsigned n) {
    if (n >= 8)
        return ~std::uint64_t{0};
    if (n == 0)
        return 0;
    return std::endian::native == std::endian::little ? (std::uint64_t{1} << (8 * n)) - 1
                                                      : ~std::uint64_t{0} << (64 - 8 * n);
}

// For a sequence text of each length up to 16, the padding of each of its
// two words: 0xff in every byte past the text.
constexpr std::array<std::uint64_t, 17> make_text_paddings(unsigned word) {
    std::array<std::uint64_t, 17> paddings{};
    for (unsigned n = 0; n <= 16; ++n)
        paddings[n] = ~leading_bytes(word == 0 ? n : n > 8 ? n - 8 : 0);
    return paddings;
}

// The constant tables of the replay, in one record, so that the fast loop
// reaches them all from one register. Each file that uses it has its own
// copy (not inline): the fast loop is then built with fewer instructions.
struct Tables {
    std::array<std::uint64_t, 17> first_word_paddings;
    std::array<std::uint64_t, 17> second_word_paddings;
    // The code that each packed colour state writes, made from the colour
    // code of the plain translation.
    std::array<ColourCode, 256> colour_codes;
};

constexpr Tables ReplayTables{
    make_text_paddings(0),
    make_text_paddings(1),
    make_colour_codes(),
};

}  // namespace replay_detail

// The sequence text of `length` bytes (1 to 16) at p; 16 bytes are read.
// Both words are loaded whatever the length, so that no branch on it is
// guessed wrong.
inline SequenceText sequence_text_at(const unsigned char* p, unsigned length) {
    SequenceText text;
    std::memcpy(&text.word[0], p, sizeof text.word[0]);
    std::memcpy(&text.word[1], p + 8, sizeof text.word[1]);
    text.word[0] |= replay_detail::ReplayTables.first_word_paddings[length];
    text.word[1] |= replay_detail::ReplayTables.second_word_paddings[length];
    text.length = length;
    return text;
}

// The text of the sequence after ESC "[" at p, where at least 16 bytes
// follow: up to the first byte that is no digit or ";", when that is among
// the 16 and from 32 up.
inline SequenceText find_sequence_text(const unsigned char* p) {
    Bytes16 bytes = load16(p);
    unsigned final_at = first_marked(((bytes - '0') >= 10) & (bytes != ';'));
    if (final_at == 16 || p[final_at] < 32)
        return SequenceText{};
    return sequence_text_at(p, final_at + 1);
}

// Each hash has two slots, so that two sequences of one hash met in turns
// do not keep pushing each other out. The first of the two.
inline std::size_t first_slot_of(const SequenceText& text) {
    std::uint64_t h = (text.word[0] + text.word[1]) * 0x9e3779b97f4a7c15u;
    return (h >> (64 - RememberedBits)) & ~std::size_t{1};
}

inline bool holds(const RememberedSequence& slot, const SequenceText& text) {
    return slot.word[0] == text.word[0] && slot.word[1] == text.word[1];
}

// The slot that remembers the text, or null.
inline const RememberedSequence* remembered(const ReplayCache& cache, const SequenceText& text) {
    const RememberedSequence* slots = &cache.slots[first_slot_of(text)];
    if (holds(slots[0], text)) [[likely]]
        return &slots[0];
    if (holds(slots[1], text))
        return &slots[1];
    return nullptr;
}

// Where a text not remembered yet goes: an empty slot of its two, else the
// second (a text is never all zero, as its final byte is not).
inline RememberedSequence& slot_for(ReplayCache& cache, const SequenceText& text) {
    RememberedSequence* slots = &cache.slots[first_slot_of(text)];
    return slots[0].word[0] == 0 && slots[0].word[1] == 0 ? slots[0] : slots[1];
}

// Remembers a colour sequence that is one change of the packed state.
inline void remember_colour(ReplayCache& cache, const SequenceText& text, ColourChange change) {
    slot_for(cache, text) = RememberedSequence{{text.word[0], text.word[1]}, true, change, 0, {}};
}

// Remembers a translation that follows from the sequence alone: `written`
// bytes, the RepeatedOutput bytes at `output` over and over (all of them
// are read, also past a shorter translation).
inline void remember_output(ReplayCache& cache, const SequenceText& text, const unsigned char* output,
                            unsigned written) {
    RememberedSequence& slot = slot_for(cache, text);
    slot = RememberedSequence{{text.word[0], text.word[1]}, false, {}, static_cast<unsigned char>(written), {}};
    std::memcpy(slot.output, output, sizeof slot.output);
}

// Stores the code of a packed colour state at q (room for 8 bytes) and
// returns the end of its bytes.
inline unsigned char* store_colour_code(unsigned char* q, unsigned colour) {
    static_assert(StoredSize<7> == 8);
    return store_fixed_text(q, replay_detail::ReplayTables.colour_codes[colour]);
}

// Stores the translation of a remembered sequence, not a colour, at q
// (room for MaxRememberedOutput + 16 bytes) and returns the end of its bytes.
// 16 bytes are stored at a time, of which the first RepeatedOutput count.
inline unsigned char* store_translation(unsigned char* q, const RememberedSequence& slot) {
    Bytes16 block = load16(slot.output);
    store16(q, block);
    for (unsigned i = RepeatedOutput; i < slot.written; i += RepeatedOutput)
        store16(q + i, block);
    return q + slot.written;
}
