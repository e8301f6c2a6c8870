#include "ansi_to_oansi/window_loop.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "byte_path/bytes16.h"
#include "byte_path/processor_copies.h"
#include "oansi/codes.h"
#include "sauce/trailer.h"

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
        marks.parameter |= std::uint64_t{marked_bits(((bytes - '0') < 10) | (bytes == ';'))} << (16 * i);
    }
    return marks;
}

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

// Bytes that a sequence text needs from its ESC: ESC "[" and 16 bytes.
constexpr std::size_t SequenceRoom = 2 + 16;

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
    constexpr std::uint16_t EscapeBracket = std::bit_cast<std::uint16_t>(EscapeBracketBytes);
    const unsigned char* const start = input_at(in);
    const unsigned char* p = start;
    const unsigned char* const end = input_end(in);
    unsigned char* q = reserve_output(StandardOutput, 0);
    unsigned char* room_end = output_end(StandardOutput);
    // A window acts on the bytes below 32 among its first 48, reads up to 32
    // bytes past its 64, and writes at most 3 bytes for each of its 64 and
    // MaxRememberedOutput bytes a sequence, 16 sequences, and 16 bytes more
    // past the output position.
    constexpr unsigned ActedOn = 48;
    constexpr std::ptrdiff_t WindowRoom = 3 * 64 + 16 * MaxRememberedOutput + 16;
    static_assert(WindowRoom <= static_cast<std::ptrdiff_t>(StreamBufferSize) / 2);
    auto make_room = [&] {
        if (room_end - q < WindowRoom) [[unlikely]] {
            commit_output(StandardOutput, q);
            flush_output(StandardOutput);
            q = reserve_output(StandardOutput, WindowRoom);
            room_end = output_end(StandardOutput);
        }
    };
    StopAt stop_at = StopAt::BufferEnd;
    while (end - p >= 96) {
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
            if (pair != EscapeBracket) [[unlikely]] {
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
                // A ^Z is a character where the bytes after it, at hand
                // here, begin no trailer.
                if (w[at] == ByteSubstitute && !begins_trailer(w + at + 1)) {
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
            // bytes past the 64 count as digits), and at most 16 bytes. Only
            // a whole sequence can match a remembered text: a text cut short
            // ends in a digit or ";", and one whose final byte is below 32
            // ends in a byte that no remembered text ends in.
            unsigned length = first_set((finals >> (at + 2)) | std::uint64_t{1} << 15) + 1;
            SequenceText text = sequence_text_at(w + at + 2, length);
            const RememberedSequence* found = remembered(cache, text);
            if (found == nullptr) [[unlikely]] {
                // New: the plain translation, then on with the window. The
                // text is the sequence's own where it ends in a final byte
                // from 32 up.
                commit_output(StandardOutput, q);
                consume_input(in, static_cast<std::size_t>(w + at - input_at(in)));
                unsigned char last = w[at + 1 + length];
                bool own = !is_parameter_byte(last) && last >= 32;
                unsigned after = translate_and_remember_packed(in, own ? length : 0, colour, cache);
                if (after == NotTranslated) {
                    q = reserve_output(StandardOutput, 0);
                    room_end = output_end(StandardOutput);
                    from = at;
                    done = true;
                    stop_at = StopAt::Byte;
                    break;
                }
                colour = after;
                from = static_cast<unsigned>(input_at(in) - w);
                q = reserve_output(StandardOutput, 0);
                room_end = output_end(StandardOutput);
                make_room();
                continue;
            }
            const RememberedSequence& slot = *found;
            if (slot.is_colour) [[likely]] {
                colour = (colour & slot.change.keep) | slot.change.set;
                q = store_colour_code(q, colour);
            } else {
                q = store_translation(q, slot);
            }
            from = at + 2 + length;
        }
        if (!done && from < ActedOn) {
            // No byte below 32 in the rest of the first 48.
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

bool at_escape_bracket(const InputStream& in) {
    return buffered(in) >= SequenceRoom && input_at(in)[0] == ByteEscape && input_at(in)[1] == '[';
}

// At ESC "[", with SequenceRoom bytes buffered: replays the sequence when
// the cache remembers it. For the last bytes of a buffer, where the windows
// no longer fit.
bool replay_remembered(InputStream& in, ColourState& colour, const ReplayCache& cache) {
    SequenceText text = find_sequence_text(input_at(in) + 2);
    if (text.length == 0)
        return false;
    const RememberedSequence* slot = remembered(cache, text);
    if (slot == nullptr)
        return false;
    consume_input(in, 2 + text.length);
    unsigned char* q = reserve_output(StandardOutput, MaxRememberedOutput + 16);
    if (slot->is_colour) {
        unsigned packed = (pack_colour(colour) & slot->change.keep) | slot->change.set;
        colour = unpack_colour(packed);
        q = store_colour_code(q, packed);
    } else {
        q = store_translation(q, *slot);
    }
    commit_output(StandardOutput, q);
    return true;
}

}  // namespace

void copy_plain_and_remembered(InputStream& in, const PlainBytes& plain, const TextBytes& texts,
                               const TextByte& substitute, ColourState& colour, ReplayCache& cache) {
    prepare_replay_cache(cache);
    for (;;) {
        Stop stop = replay_windows(in, texts, substitute, pack_colour(colour), cache);
        colour = unpack_colour(stop.colour);
        if (stop.at == StopAt::Byte)
            return;
        // The sequences that still fit whole, one at a time.
        copy_plain_bytes(in, StandardOutput, plain);
        if (!at_escape_bracket(in))
            return;
        if (!replay_remembered(in, colour, cache) && !translate_and_remember(in, colour, cache))
            return;
    }
}
