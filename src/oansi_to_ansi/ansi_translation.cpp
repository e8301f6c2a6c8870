#include "oansi_to_ansi/ansi_translation.h"

#include <cstring>

#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
#include "byte_path/next_code.h"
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

void write_cursor_position(unsigned char row, unsigned char column) {
    put(ByteEscape);
    put('[');
    put_decimal(StandardOutput, row);
    put(';');
    put_decimal(StandardOutput, column);
    put('H');
}

}  // namespace

void write_ansi_attribute(ScreenAttribute attribute) {
    unsigned char* q = reserve_output(StandardOutput, StoredSize<15>);
    commit_output(StandardOutput, store_attribute_sequence(q, attribute));
}

void write_ansi_video_code(InputStream& in) {
    VideoCode video = read_video_code(in);
    if (video.complete) {
        if (video.code() == VideoAttribute)
            return write_ansi_attribute(video.bytes[2]);
        if (video.code() == VideoCursorPosition)
            return write_cursor_position(video.bytes[2], video.bytes[3]);
        if (const VideoText& text = VideoTexts[video.code()]; text.length != 0) {
            unsigned char* q = reserve_output(StandardOutput, StoredSize<7>);
            commit_output(StandardOutput, store_fixed_text(q, text));
            return;
        }
    }
    // No video code, or the input ended inside one: its bytes as they were
    // read; what follows is read as ordinary input.
    write_as_read(video);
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
    unsigned char run[255];
    std::memset(run, character, static_cast<std::size_t>(count));
    put_bytes(StandardOutput, run, static_cast<std::size_t>(count));
}

namespace {

// Kept apart from the function that the header declares: a function built
// in two copies must say so in every declaration of it (clang insists).
BYTE_PATH_CLONES void translate_run(InputStream& in, const PlainBytes& plain) {
    copy_plain_and_codes<StoredSize<15>>(in, plain, [](unsigned char*& q, const unsigned char* code) {
        return store_video_code(q, code, VideoTexts, store_attribute_sequence);
    });
}

}  // namespace

void translate_plain_and_video(InputStream& in, const PlainBytes& plain) { translate_run(in, plain); }
