#include "oansi_to_ansi/ansi_translation.h"

#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
#include "byte_path/next_code.h"
#include "byte_path/processor_copies.h"
#include "oansi/video_code.h"

const char ClearScreenSequence[] = "\x1b[H\x1b[0;37;40m\x1b[2J\x1b[1;1H";

namespace {

// The text of each video code that has no argument, by code byte; the
// others have none (length 0).
using VideoText = FixedText<7>;

constexpr VideoText video_text(unsigned char code) {
    switch (code) {
    case VideoBlink: return VideoText{}.append("\x1b[5m");
    case VideoUp: return VideoText{}.append("\x1b[1A");
    case VideoDown: return VideoText{}.append("\x1b[1B");
    case VideoLeft: return VideoText{}.append("\x1b[1D");
    case VideoRight: return VideoText{}.append("\x1b[1C");
    case VideoClearToEnd: return VideoText{}.append("\x1b[K");
    default: return VideoText{};
    }
}

constexpr auto VideoTexts = table_by_byte(video_text);
constexpr auto VideoPairTexts = video_pair_texts<VideoTexts>();

// The colour sequence of an attribute: ESC "[0;", "5;" for blink, "1;" for
// bright, then "3f;4b" and "m", always both colours. 14 bytes at most.
using AttributeSequence = FixedText<15>;

constexpr AttributeSequence attribute_sequence(ScreenAttribute attribute) {
    AttributeSequence sequence;
    sequence.append("\x1b[0;");
    if (is_blinking(attribute))
        sequence.append("5;");
    if (is_bright(attribute))
        sequence.append("1;");
    sequence.append('3').append(static_cast<char>('0' + pc_to_ansi_colour(foreground_of(attribute))));
    sequence.append(';');
    sequence.append('4').append(static_cast<char>('0' + pc_to_ansi_colour(background_of(attribute))));
    sequence.append('m');
    return sequence;
}

constexpr auto AttributeSequences = table_by_byte(attribute_sequence);

unsigned char* store_attribute_sequence(unsigned char* q, ScreenAttribute attribute) {
    return store_fixed_text(q, AttributeSequences[attribute]);
}

// The decimal text of each byte value, as the cursor position writes it.
using Decimal = FixedText<3>;

constexpr Decimal decimal(unsigned char value) {
    Decimal text;
    if (value >= 100)
        text.append(static_cast<char>('0' + value / 100));
    if (value >= 10)
        text.append(static_cast<char>('0' + value / 10 % 10));
    return text.append(static_cast<char>('0' + value % 10));
}

constexpr auto Decimals = table_by_byte(decimal);

// ESC "[" row ";" column "H", at most 10 bytes; 11 stored.
unsigned char* store_cursor_position(unsigned char* q, unsigned char row, unsigned char column) {
    q[0] = ByteEscape;
    q[1] = '[';
    q = store_fixed_text(q + 2, Decimals[row]);
    *q++ = ';';
    q = store_fixed_text(q, Decimals[column]);
    *q++ = 'H';
    return q;
}

// The most that a video code's translation stores: an attribute sequence,
// or a cursor position's 11 bytes.
constexpr unsigned VideoRoom = StoredSize<15>;

unsigned store_ansi_video_code(unsigned char*& q, const unsigned char* code) {
    return store_video_code(q, code, VideoTexts, store_attribute_sequence, store_cursor_position);
}

}  // namespace

void write_ansi_attribute(ScreenAttribute attribute) {
    unsigned char* q = reserve_output(StandardOutput, StoredSize<15>);
    commit_output(StandardOutput, store_attribute_sequence(q, attribute));
}

void write_ansi_video_code(InputStream& in) {
    write_video_code<VideoRoom>(read_video_code(in), VideoTexts, store_attribute_sequence, store_cursor_position);
}

void expand_repeat_code(InputStream& in) {
    int character = get(in);
    if (character == EndOfInput) {
        put(CodeRepeat);
        return;
    }
    int count = get(in);
    if (count == EndOfInput) {
        const unsigned char read[] = {CodeRepeat, static_cast<unsigned char>(character)};
        put_bytes(StandardOutput, read, sizeof read);
        return;
    }
    unsigned char* q = reserve_output(StandardOutput, 256 + 16);
    commit_output(StandardOutput, store_repeat(q, static_cast<unsigned char>(character), static_cast<unsigned>(count)));
}

namespace {

// The most that a code stores in the fast run: a video code, or a repeat of
// up to 16.
constexpr unsigned FastRoom = 32;
static_assert(VideoRoom <= FastRoom && sizeof(VideoPairText) <= FastRoom);

// Built in copies for the processors (byte_path/processor_copies.h).
BYTE_PATH_BODY void translate_run_in(InputStream& in, const PlainBytes& plain) {
    copy_plain_and_codes<FastRoom>(in, plain, [](unsigned char*& q, const unsigned char* code) -> unsigned {
        if (is_attribute_code(code))
            return store_ansi_video_code(q, code);
        if (code[0] == CodeVideo) {
            if (unsigned taken = store_video_pair(q, code, VideoPairTexts))
                return taken;
            return store_ansi_video_code(q, code);
        }
        // A longer repeat is left to the reader's loop, which takes the room it needs.
        if (code[0] != CodeRepeat || code[2] > 16)
            return 0;
        q = store_repeat(q, code[1], code[2]);
        return 3;
    });
}

BYTE_PATH_COPIES(void, translate_run, translate_run_in, , (InputStream & in, const PlainBytes& plain), (in, plain))

}  // namespace

void translate_plain_and_video(InputStream& in, const PlainBytes& plain) { translate_run(in, plain); }
