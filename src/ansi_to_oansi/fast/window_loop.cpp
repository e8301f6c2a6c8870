#include "ansi_to_oansi/fast/window_loop.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "ansi_to_oansi/control_sequence.h"
#include "ansi_to_oansi/fast/packed_colour.h"
#include "ansi_to_oansi/fast/sequence_text.h"
#include "ansi_to_oansi/sequence_parameters.h"
#include "ansi_to_oansi/substitute.h"
#include "byte_path/bytes16.h"
#include "byte_path/fixed_text.h"
#include "byte_path/plain_bytes.h"
#include "byte_path/processor_copies.h"
#include "oansi/codes.h"

namespace {

// Where in 64 bytes a byte below 32 stands (the bytes that may end a
// plain run) and where a digit or ";" does (the bytes that go on a sequence).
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

// A window is the 64 bytes marked at once. It acts on the bytes below 32
// among its first ActedOn, so that each code it acts on has all it reads at
// hand: a sequence's text, read up to SequenceReadReach bytes from its
// start, or TrailerDecisionBytes after a ^Z; no more than WindowNeeds bytes
// are read from the window's start.
constexpr unsigned WindowBytes = 64;
constexpr unsigned ActedOn = 48;
constexpr std::ptrdiff_t WindowNeeds = 96;
static_assert((ActedOn - 1) + EscapeBracket + SequenceReadReach <= WindowNeeds);
static_assert((ActedOn - 1) + 1 + TrailerDecisionBytes <= WindowNeeds);
static_assert(WindowBytes <= WindowNeeds && ActedOn + 16 <= WindowBytes);

// At most 3 bytes for each of the 64, MaxRememberedOutput for each
// sequence (16 at most: each takes at least 3 bytes of the first 48), and
// 16 bytes more past the output position.
constexpr std::ptrdiff_t WindowRoom = 3 * WindowBytes + 16 * MaxRememberedOutput + 16;
static_assert(WindowRoom <= static_cast<std::ptrdiff_t>(StreamBufferSize) / 2);

// Why the windows stopped, and the packed colour state they left.
enum class StopAt : unsigned char {
    Byte,       // a byte for the reader's loop: a 0, a lone ESC before a byte below 32, a ^Z that
                // may begin a trailer, a sequence that the cache cannot hold
    BufferEnd,  // too few bytes left for a window
};

struct Stop {
    StopAt at;
    unsigned colour;
};

// The windows, with the positions and the packed colour state in locals:
// copies runs of text (the bytes below 32 among them each by its text, a
// lone ESC with the byte after it, a ^Z that begins no trailer) and replays
// remembered sequences, translating and remembering the others by the plain
// translation where the cache can hold them, and flushing the output buffer
// when it is nearly full. It takes the bytes below 32 one by one off a set
// of bits; as a remembered sequence's final byte is never below 32, where
// the next one stands does not wait for the end of the sequence before it,
// so the work on one sequence overlaps the work on the next.
//
// Built in copies for the processors (byte_path/processor_copies.h). The
// colour state comes and goes packed, so that it stays in a register here.
BYTE_PATH_BODY Stop replay_windows_in(InputStream& in, const TextBytes& texts, const TextByte& substitute,
                                      unsigned colour, ReplayCache& cache) {
    constexpr unsigned char EscapeBracketBytes[2] = {ByteEscape, '['};
    constexpr std::uint16_t EscapeBracketPair = std::bit_cast<std::uint16_t>(EscapeBracketBytes);
    const unsigned char* const start = input_at(in);
    const unsigned char* p = start;
    const unsigned char* const end = input_end(in);
    unsigned char* q = reserve_output(StandardOutput, 0);
    unsigned char* room_end = output_end(StandardOutput);
    auto make_room = [&] {
        if (room_end - q < WindowRoom) [[unlikely]] {
            commit_output(StandardOutput, q);
            flush_output(StandardOutput);
            q = reserve_output(StandardOutput, WindowRoom);
            room_end = output_end(StandardOutput);
        }
    };
    StopAt stop_at = StopAt::BufferEnd;
    while (end - p >= WindowNeeds) {
        make_room();
        const unsigned char* const w = p;
        WindowMarks marks = mark_window(w);
        std::uint64_t controls = marks.control & ((std::uint64_t{1} << ActedOn) - 1);
        const std::uint64_t finals = ~marks.parameter;
        unsigned from = 0;  // where the plain bytes go on
        bool done = false;
        while (controls != 0) {
            unsigned at = first_set(controls);
            controls &= controls - 1;
            q = copy_run(q, w + from, at - from);
            std::uint16_t pair;
            std::memcpy(&pair, w + at, sizeof pair);
            if (pair != EscapeBracketPair) [[unlikely]] {
                if (const TextByte& text = texts[w[at]]; text.length != 0) {
                    q = store_fixed_text(q, text);
                    from = at + 1;
                    continue;
                }
                // A lone ESC (the one byte without a text that is not the
                // end) takes the byte after it along, unless the reader's
                // loop has to act on that one.
                if (w[at] == ByteEscape && w[at + 1] >= 32) {
                    q = store_lone_escape(q, w[at + 1]);
                    from = at + 2;
                    continue;
                }
                if (w[at] == ByteSubstitute && !trailer_follows(w + at + 1, TrailerDecisionBytes)) {
                    q = store_fixed_text(q, substitute);
                    from = at + 1;
                    continue;
                }
                from = at;
                done = true;
                stop_at = StopAt::Byte;
                break;
            }
            // The text: up to the first byte that is no digit or ";" (the
            // byte past the 64 counts as one), and at most MaxSequenceText
            // bytes. Only a whole sequence can match a remembered text: a
            // text cut short ends in a digit or ";", and one whose final
            // byte is below 32 ends in a byte that no remembered text ends in.
            unsigned length = first_set((finals >> (at + 2)) | std::uint64_t{1} << (MaxSequenceText - 1)) + 1;
            SequenceText text = remembered_text_at(w + at + 2, length);
            const Replay* found = recall(cache.memo, text);
            if (found == nullptr) [[unlikely]] {
                // New: the text is the sequence's own where it ends in a
                // final byte from 32 up; else the reader's loop takes it.
                unsigned char last = w[at + 1 + length];
                if (is_parameter_byte(last) || last < 32) {
                    from = at;
                    done = true;
                    stop_at = StopAt::Byte;
                    break;
                }
                commit_output(StandardOutput, q);
                consume_input(in, static_cast<std::size_t>(w + at - input_at(in)));
                colour = translate_and_remember(in, length, colour, cache);
                from = static_cast<unsigned>(input_at(in) - w);
                q = reserve_output(StandardOutput, 0);
                room_end = output_end(StandardOutput);
                make_room();
                continue;
            }
            q = replay(q, *found, colour);
            from = at + 2 + length;
        }
        if (!done && from < ActedOn) {
            // No byte below 32 in the rest of the first ActedOn.
            q = copy_run(q, w + from, ActedOn - from);
            from = ActedOn;
        }
        p = w + from;
        if (done)
            break;
    }
    commit_output(StandardOutput, q);
    consume_input(in, static_cast<std::size_t>(p - input_at(in)));
    return Stop{stop_at, colour};
}

BYTE_PATH_COPIES(Stop, replay_windows, replay_windows_in, ,
                 (InputStream & in, const TextBytes& texts, const TextByte& substitute, unsigned colour,
                  ReplayCache& cache),
                 (in, texts, substitute, colour, cache))

// At ESC "[" with SequenceRoom bytes buffered, in the last bytes of a
// buffer, where the windows no longer fit: the sequence replayed or, where
// the cache can hold it, translated and remembered. False where it cannot:
// the reader's loop takes it.
bool replay_or_remember(InputStream& in, unsigned& colour, ReplayCache& cache) {
    if (buffered(in) < SequenceRoom || input_at(in)[0] != ByteEscape || input_at(in)[1] != '[')
        return false;
    SequenceText text = find_sequence_text(input_at(in) + EscapeBracket);
    if (text.length == 0)
        return false;
    const Replay* found = recall(cache.memo, text);
    if (found == nullptr) {
        colour = translate_and_remember(in, text.length, colour, cache);
        return true;
    }
    consume_input(in, EscapeBracket + text.length);
    unsigned char* q = reserve_output(StandardOutput, MaxRememberedOutput + 16);
    commit_output(StandardOutput, replay(q, *found, colour));
    return true;
}

}  // namespace

void copy_plain_and_remembered(InputStream& in, const TextOfMode& text, ColourState& colour, ReplayCache& cache) {
    prepare_replay_cache(cache);
    unsigned packed = pack_colour(colour);
    for (;;) {
        Stop stop = replay_windows(in, text.texts, text.substitute, packed, cache);
        packed = stop.colour;
        if (stop.at == StopAt::Byte)
            break;
        // The sequences that still fit whole, one at a time.
        copy_plain_bytes(in, StandardOutput, text.plain);
        if (!replay_or_remember(in, packed, cache))
            break;
    }
    colour = UnpackedColours[packed];
}
