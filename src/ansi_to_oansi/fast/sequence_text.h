// A control sequence whose bytes are at hand in the input buffer, taken as
// its text: the bytes after ESC "[" up to and including the final byte. The
// fast path knows a sequence met before by its text, and reads a new one
// from it; so may any reader of Ansi that remembers sequences.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_path/bytes16.h"

// ESC "[", before the text.
constexpr std::size_t EscapeBracket = 2;

// The longest text taken: 16 bytes, the final byte among them.
constexpr unsigned MaxSequenceText = 16;

// How far the readers of a text at hand may read from its first byte,
// whatever its length: every caller has this many bytes buffered there.
constexpr std::size_t SequenceReadReach = 18;
static_assert(SequenceReadReach >= MaxSequenceText);

// The text in two words, with every byte after it 0xff. That padding keeps
// texts of different lengths apart (a shorter text ends in a final byte
// where a longer one has a digit or ";", and a final byte 0xff is followed
// by 0xff where the longer text would go on) and no text all 0. Only a
// final byte from 32 up is taken: so a text that matches one taken before
// is a whole sequence, its final byte one that no byte below 32 (which
// would be acted on as well) stands in for.
struct SequenceText {
    std::uint64_t word[2];
    unsigned length;  // 0: no final byte among the first MaxSequenceText bytes, or one below 32
};

// The digits and ";" among 16 bytes, as is_parameter_byte
// (sequence_parameters.h) tells them one at a time.
inline Marks16 parameter_bytes(Bytes16 bytes) { return ((bytes - '0') < 10) | (bytes == ';'); }

namespace sequence_text_detail {

// The first n bytes of a word as they lie in memory.
constexpr std::uint64_t leading_bytes(unsigned n) {
    if (n >= 8)
        return ~std::uint64_t{0};
    if (n == 0)
        return 0;
    return std::endian::native == std::endian::little ? (std::uint64_t{1} << (8 * n)) - 1
                                                      : ~std::uint64_t{0} << (64 - 8 * n);
}

// For a text of each length up to 16, the padding of each of its two
// words: 0xff in every byte past the text.
struct Paddings {
    std::array<std::uint64_t, MaxSequenceText + 1> word[2];
};

constexpr Paddings make_paddings() {
    Paddings paddings{};
    for (unsigned n = 0; n <= MaxSequenceText; ++n) {
        paddings.word[0][n] = ~leading_bytes(n);
        paddings.word[1][n] = ~leading_bytes(n > 8 ? n - 8 : 0);
    }
    return paddings;
}

}  // namespace sequence_text_detail

// The paddings of a text of each length. Not inline: each file that uses
// it has its own copy, which a fast loop reaches with fewer instructions
// (and a loop may keep a copy of its own beside its other tables, so as to
// reach them all from one register).
constexpr sequence_text_detail::Paddings TextPaddings = sequence_text_detail::make_paddings();

// The text of `length` bytes (1 to MaxSequenceText) at p, which ends in its
// final byte; MaxSequenceText bytes are read. Both words are loaded
// whatever the length, so that no branch on it is guessed wrong.
inline SequenceText sequence_text_at(const unsigned char* p, unsigned length,
                                     const sequence_text_detail::Paddings& paddings = TextPaddings) {
    SequenceText text;
    std::memcpy(&text.word[0], p, sizeof text.word[0]);
    std::memcpy(&text.word[1], p + 8, sizeof text.word[1]);
    text.word[0] |= paddings.word[0][length];
    text.word[1] |= paddings.word[1][length];
    text.length = length;
    return text;
}

// The text of the sequence whose bytes after ESC "[" are at p: up to the
// first byte that is no digit or ";", when that is among the first
// MaxSequenceText and from 32 up; else length 0. MaxSequenceText bytes are read.
inline SequenceText find_sequence_text(const unsigned char* p) {
    static_assert(MaxSequenceText == 16);
    unsigned final_at = first_set(~marked_bits(parameter_bytes(load16(p))) | 1u << MaxSequenceText);
    if (final_at == MaxSequenceText || p[final_at] < 32)
        return SequenceText{};
    return sequence_text_at(p, final_at + 1);
}
