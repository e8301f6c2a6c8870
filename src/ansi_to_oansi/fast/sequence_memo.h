// What a reader remembers of each sequence it met, by the sequence's text
// (sequence_text.h): a small table of a note of the caller's own a
// sequence, for a shortcut the next time the same bytes come. The Ansi
// reader's replay cache remembers translations in it, the scan of a pack
// the sequences that add nothing to its report.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ansi_to_oansi/fast/sequence_text.h"

// 1024 places: enough for the sequences of real art, and a table small
// enough that a short run does not pay for many pages of it.
constexpr unsigned SequenceMemoBits = 10;

template <typename Note>
struct SequenceMemo {
    // A place of a power of 2 in size, so that its offset is a hash shifted.
    struct alignas(std::bit_ceil(2 * sizeof(std::uint64_t) + sizeof(Note))) Slot {
        std::uint64_t word[2];  // as SequenceText; both 0 in an empty slot, which no text matches
        Note note;
    };
    Slot slots[1u << SequenceMemoBits];
};

// Forgets every sequence.
template <typename Note>
void forget_sequences(SequenceMemo<Note>& memo) {
    std::memset(memo.slots, 0, sizeof memo.slots);
}

namespace sequence_memo_detail {

// Each hash has two slots, so that two sequences of one hash met in turns
// do not keep pushing each other out. The first of the two.
inline std::size_t first_slot_of(const SequenceText& text) {
    std::uint64_t h = (text.word[0] + text.word[1]) * 0x9e3779b97f4a7c15u;
    return (h >> (64 - SequenceMemoBits)) & ~std::size_t{1};
}

template <typename Slot>
inline bool holds(const Slot& slot, const SequenceText& text) {
    return slot.word[0] == text.word[0] && slot.word[1] == text.word[1];
}

}  // namespace sequence_memo_detail

// The note remembered for the text (one whose length is not 0), or null.
template <typename Note>
inline const Note* recall(const SequenceMemo<Note>& memo, const SequenceText& text) {
    const auto* slots = &memo.slots[sequence_memo_detail::first_slot_of(text)];
    if (sequence_memo_detail::holds(slots[0], text)) [[likely]]
        return &slots[0].note;
    if (sequence_memo_detail::holds(slots[1], text))
        return &slots[1].note;
    return nullptr;
}

// Remembers a note for a text not remembered yet: in an empty slot of its
// two, else in place of the second.
template <typename Note>
inline void remember(SequenceMemo<Note>& memo, const SequenceText& text, const Note& note) {
    auto* slots = &memo.slots[sequence_memo_detail::first_slot_of(text)];
    auto& slot = slots[0].word[0] == 0 && slots[0].word[1] == 0 ? slots[0] : slots[1];
    slot.word[0] = text.word[0];
    slot.word[1] = text.word[1];
    slot.note = note;
}
