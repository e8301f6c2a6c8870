#include "ansi_to_oansi/fast/window_loop.h"

#include <cstdint>

#include "ansi_to_oansi/control_sequence.h"
#include "ansi_to_oansi/fast/packed_colour.h"
#include "ansi_to_oansi/fast/sequence_memo.h"
#include "ansi_to_oansi/fast/sequence_text.h"
#include "ansi_to_oansi/fast/windows.h"
#include "ansi_to_oansi/sequence_parameters.h"
#include "byte_path/bytes16.h"
#include "byte_path/fixed_text.h"
#include "byte_path/plain_bytes.h"
#include "byte_path/processor_copies.h"
#include "oansi/codes.h"
#include "sauce/substitute.h"

namespace {

// What the window loop reads from a byte it acts on: a sequence's text,
// and the bytes after a ^Z.
static_assert(EscapeBracket + SequenceReadReach <= WindowReach);
static_assert(1 + SubstituteDecisionBytes <= WindowReach);

// At most 3 bytes for each of the 64, MaxRememberedOutput for each
// sequence (16 at most: each takes at least 3 bytes of the first
// WindowActedOn), and 16 bytes more past the output position.
constexpr std::ptrdiff_t WindowRoom = 3 * WindowBytes + 16 * MaxRememberedOutput + 16;
static_assert(WindowRoom <= static_cast<std::ptrdiff_t>(StreamBufferSize) / 2);

// The window loop's steps (windows.h), with the output position and the
// packed colour state as members: copies runs of text (the bytes below 32
// among them each by its text, a lone ESC with the byte after it, a ^Z that
// is a character) and replays remembered sequences, translating and
// remembering the others by the plain translation where the cache can hold
// them, and flushing the output buffer when it is nearly full. What a step
// takes holds no byte below 32 but a control's first, as the walk needs: a
// remembered or new sequence taken here ends in a final byte from 32 up.
struct Replayer {
    InputStream& in;
    const TextBytes& texts;
    const TextByte& substitute;
    unsigned colour;  // packed
    ReplayCache& cache;
    unsigned char* q;
    unsigned char* room_end;

    void window() {
        if (room_end - q < WindowRoom) [[unlikely]] {
            commit_output(StandardOutput, q);
            flush_output(StandardOutput);
            q = reserve_output(StandardOutput, WindowRoom);
            room_end = output_end(StandardOutput);
        }
    }

    void text(const unsigned char* from, unsigned size) { q = copy_run(q, from, size); }

    unsigned control(const unsigned char* at) {
        if (const TextByte& text = texts[*at]; text.length != 0) {
            q = store_fixed_text(q, text);
            return 1;
        }
        // A lone ESC (the one byte without a text that is not the end)
        // takes the byte after it along, unless the reader's loop has to
        // act on that one.
        if (*at == ByteEscape && at[1] >= 32) {
            q = store_lone_escape(q, at[1]);
            return 2;
        }
        if (*at == ByteSubstitute && substitute_is(at + 1, SubstituteDecisionBytes) == SubstituteIs::Character) {
            q = store_fixed_text(q, substitute);
            return 1;
        }
        return 0;
    }

    // Only a whole sequence can match a remembered text: a text cut short
    // ends in a digit or ";", and one whose final byte is below 32 ends in a
    // byte that no remembered text ends in.
    unsigned sequence(const unsigned char* at, unsigned length) {
        SequenceText text = remembered_text_at(at + EscapeBracket, length);
        const Replay* found = recall(cache.memo, text);
        if (found == nullptr) [[unlikely]] {
            // New: the text is the sequence's own where it ends in a final
            // byte from 32 up; else the reader's loop takes it.
            unsigned char last = at[EscapeBracket + length - 1];
            if (is_parameter_byte(last) || last < 32)
                return 0;
            commit_output(StandardOutput, q);
            consume_input(in, static_cast<std::size_t>(at - input_at(in)));
            colour = translate_and_remember(in, length, colour, cache);
            q = reserve_output(StandardOutput, 0);
            room_end = output_end(StandardOutput);
            window();
            return static_cast<unsigned>(EscapeBracket + length);
        }
        q = replay(q, *found, colour);
        return static_cast<unsigned>(EscapeBracket + length);
    }
};

// Why the windows stopped, and the packed colour state they left.
enum class StopAt : unsigned char {
    Byte,       // a byte for the reader's loop: a 0, a lone ESC before a byte below 32, a ^Z that
                // is no character or one of a run, a sequence that the cache cannot hold
    BufferEnd,  // too few bytes left for a window
};

struct Stop {
    StopAt at;
    unsigned colour;
};

// Built in copies for the processors (byte_path/processor_copies.h). The
// colour state comes and goes packed.
BYTE_PATH_BODY Stop replay_windows_in(InputStream& in, const TextBytes& texts, const TextByte& substitute,
                                      unsigned colour, ReplayCache& cache) {
    unsigned char* q = reserve_output(StandardOutput, 0);
    Replayer replayer{in, texts, substitute, colour, cache, q, output_end(StandardOutput)};
    WalkEnd walked = walk_windows(input_at(in), input_end(in), replayer);
    commit_output(StandardOutput, replayer.q);
    consume_input(in, static_cast<std::size_t>(walked.at - input_at(in)));
    return Stop{walked.stopped ? StopAt::Byte : StopAt::BufferEnd, replayer.colour};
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
