// The walk of the fast paths over Ansi text in the input buffer, 64 bytes
// at a time: the bytes below 32 (those that may end a run of text) and the
// digits and ";" (those that go on a sequence) marked for all 64 at once,
// and each byte below 32 handed, in order, with the text before it, to the
// walker: the Ansi reader's window loop, which writes the translation, or
// the scan of a pack, which counts what it finds.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ansi_to_oansi/fast/sequence_text.h"
#include "byte_path/bytes16.h"
#include "oansi/codes.h"

// A window is the 64 bytes marked at once. The walk acts on the bytes below
// 32 among its first WindowActedOn, and reads no more than WindowNeeds
// bytes from its start: from each byte it acts on, WindowReach bytes are at
// hand.
constexpr unsigned WindowBytes = 64;
constexpr unsigned WindowActedOn = 48;
constexpr std::ptrdiff_t WindowNeeds = 96;
constexpr std::size_t WindowReach = WindowNeeds - (WindowActedOn - 1);
static_assert(WindowActedOn + 16 <= WindowBytes && WindowBytes <= WindowNeeds);

// Where in 64 bytes a byte below 32 stands and where a digit or ";" does.
struct WindowMarks {
    std::uint64_t control;
    std::uint64_t parameter;
};

inline WindowMarks mark_window(const unsigned char* w) {
    WindowMarks marks{0, 0};
    for (unsigned i = 0; i < 4; ++i) {
        Bytes16 bytes = load16(w + 16 * i);
        marks.control |= std::uint64_t{marked_bits(bytes < 32)} << (16 * i);
        marks.parameter |= std::uint64_t{marked_bits(parameter_bytes(bytes))} << (16 * i);
    }
    return marks;
}

// Where a walk stopped: at a byte that a step left (stopped), or where too
// few bytes were left for a window.
struct WalkEnd {
    const unsigned char* at;
    bool stopped;
};

// Walks from p, a window after the other while WindowNeeds bytes are left
// before end. The walker's steps, each given the bytes from where it acts:
//   window()                  at the start of each window;
//   text(from, size)          the bytes from 32 up between two it acts on;
//   control(at)               a byte below 32 that begins no ESC "[";
//   sequence(at, length)      an ESC "[" whose text (at + EscapeBracket) is
//                             the sequence's own where it is of `length`
//                             bytes: up to the first byte that is no digit
//                             or ";", and at most MaxSequenceText;
// control and sequence return how many bytes they took, or 0 to stop the
// walk there. What they take must hold no byte below 32 but a control's
// first: the bytes below 32 of a window are marked before any is taken.
template <typename Walker>
[[gnu::always_inline]] inline WalkEnd walk_windows(const unsigned char* p, const unsigned char* end, Walker& walker) {
    constexpr unsigned char EscapeBracketBytes[2] = {ByteEscape, '['};
    constexpr std::uint16_t EscapeBracketPair = std::bit_cast<std::uint16_t>(EscapeBracketBytes);
    bool stopped = false;
    while (end - p >= WindowNeeds) {
        walker.window();
        const unsigned char* const w = p;
        WindowMarks marks = mark_window(w);
        std::uint64_t controls = marks.control & ((std::uint64_t{1} << WindowActedOn) - 1);
        const std::uint64_t finals = ~marks.parameter;
        unsigned from = 0;  // where the text goes on
        while (controls != 0) {
            unsigned at = first_set(controls);
            controls &= controls - 1;
            walker.text(w + from, at - from);
            std::uint16_t pair;
            std::memcpy(&pair, w + at, sizeof pair);
            unsigned taken;
            if (pair != EscapeBracketPair) [[unlikely]] {
                taken = walker.control(w + at);
            } else {
                // The bytes past the 64 count as digits: a text that goes on
                // there is MaxSequenceText long, as it is at most.
                unsigned length =
                    first_set((finals >> (at + EscapeBracket)) | std::uint64_t{1} << (MaxSequenceText - 1)) + 1;
                taken = walker.sequence(w + at, length);
            }
            from = at + taken;
            if (taken == 0) {
                stopped = true;
                break;
            }
        }
        if (!stopped && from < WindowActedOn) {
            // No byte below 32 in the rest of the first WindowActedOn.
            walker.text(w + from, WindowActedOn - from);
            from = WindowActedOn;
        }
        p = w + from;
        if (stopped)
            break;
    }
    return WalkEnd{p, stopped};
}
