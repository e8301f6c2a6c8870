#include "oansi_to_ansi/ansi_translation.h"

#include <array>
#include <cstring>

#include "oansi_to_ansi/plain_and_video_run.h"

const char ClearScreenSequence[] = "\x1b[H\x1b[0;37;40m\x1b[2J\x1b[1;1H";

namespace {

struct VideoText {
    unsigned char code;
    const char* text;
};

constexpr VideoText VideoTexts[] = {
    {VideoBlink, "\x1b[5m"}, {VideoUp, "\x1b[1A"},    {VideoDown, "\x1b[1B"},
    {VideoLeft, "\x1b[1D"},  {VideoRight, "\x1b[1C"}, {VideoClearToEnd, "\x1b[K"},
};

// The fixed text of each video code that has no argument, by code byte,
// with its length (0: no such code), 4 bytes at most.
struct FixedVideoText {
    unsigned char length;
    char text[4];
};

constexpr std::array<FixedVideoText, 256> make_video_table() {
    std::array<FixedVideoText, 256> table{};
    for (const VideoText& v : VideoTexts) {
        unsigned n = 0;
        while (v.text[n] != 0) {
            table[v.code].text[n] = v.text[n];
            ++n;
        }
        table[v.code].length = static_cast<unsigned char>(n);
    }
    return table;
}

constexpr auto VideoTable = make_video_table();

// The bytes of an incomplete code, as they were read.
void write_code_bytes(const unsigned char* bytes, std::size_t count) {
    put_bytes(StandardOutput, bytes, count);
}

void write_cursor_position(InputStream& in) {
    int row = get(in);
    if (row == EndOfInput) {
        const unsigned char read[] = {CodeVideo, VideoCursorPosition};
        return write_code_bytes(read, sizeof read);
    }
    int column = get(in);
    if (column == EndOfInput) {
        const unsigned char read[] = {CodeVideo, VideoCursorPosition,
                                      static_cast<unsigned char>(row)};
        return write_code_bytes(read, sizeof read);
    }
    put(ByteEscape);
    put('[');
    put_decimal(StandardOutput, row);
    put(';');
    put_decimal(StandardOutput, column);
    put('H');
}

// The colour sequence of every attribute, made once by the compiler:
// ESC "[0;", "5;" for blink, "1;" for bright, then "3f;4b" and "m", always
// both colours. 14 bytes at most; written 16 at a time.
struct AttributeSequence {
    unsigned char length;
    char text[16];
};

constexpr AttributeSequence make_attribute_sequence(ScreenAttribute attribute) {
    AttributeSequence sequence{};
    unsigned n = 0;
    for (char c : {'\x1b', '[', '0', ';'})
        sequence.text[n++] = c;
    if (is_blinking(attribute)) {
        sequence.text[n++] = '5';
        sequence.text[n++] = ';';
    }
    if (is_bright(attribute)) {
        sequence.text[n++] = '1';
        sequence.text[n++] = ';';
    }
    sequence.text[n++] = '3';
    sequence.text[n++] = static_cast<char>('0' + pc_to_ansi_colour(foreground_of(attribute)));
    sequence.text[n++] = ';';
    sequence.text[n++] = '4';
    sequence.text[n++] = static_cast<char>('0' + pc_to_ansi_colour(background_of(attribute)));
    sequence.text[n++] = 'm';
    sequence.length = static_cast<unsigned char>(n);
    return sequence;
}

constexpr std::array<AttributeSequence, 256> make_attribute_sequences() {
    std::array<AttributeSequence, 256> sequences{};
    for (unsigned a = 0; a < 256; ++a)
        sequences[a] = make_attribute_sequence(static_cast<ScreenAttribute>(a));
    return sequences;
}

constexpr auto AttributeSequences = make_attribute_sequences();

}  // namespace

void write_ansi_attribute(ScreenAttribute attribute) {
    const AttributeSequence& sequence = AttributeSequences[attribute];
    unsigned char* q = reserve_output(StandardOutput, sizeof sequence.text);
    std::memcpy(q, sequence.text, sizeof sequence.text);
    StandardOutput.next = q + sequence.length;
}

void write_ansi_video_code(InputStream& in) {
    int code = get(in);
    if (code == EndOfInput) {
        put(CodeVideo);
        return;
    }
    if (code == VideoAttribute) {
        int attribute = get(in);
        if (attribute == EndOfInput) {
            const unsigned char read[] = {CodeVideo, VideoAttribute};
            return write_code_bytes(read, sizeof read);
        }
        return write_ansi_attribute(static_cast<ScreenAttribute>(attribute));
    }
    if (code == VideoCursorPosition)
        return write_cursor_position(in);
    if (const FixedVideoText& fixed = VideoTable[code]; fixed.length != 0) {
        unsigned char* q = reserve_output(StandardOutput, sizeof fixed.text);
        std::memcpy(q, fixed.text, sizeof fixed.text);
        StandardOutput.next = q + fixed.length;
        return;
    }
    // No video code: both bytes pass; what follows is read as ordinary input.
    put(CodeVideo);
    put(static_cast<unsigned char>(code));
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
        return write_code_bytes(read, sizeof read);
    }
    unsigned char run[255];
    std::memset(run, character, static_cast<std::size_t>(count));
    put_bytes(StandardOutput, run, static_cast<std::size_t>(count));
}

namespace {

// Kept apart from the function that the header declares: a function built
// in two copies must say so in every declaration of it (clang insists).
BYTE_PATH_CLONES void translate_run(InputStream& in, const std::array<bool, 256>& plain) {
    translate_plain_and_video_run<sizeof(AttributeSequence::text)>(
        in, plain, VideoTable, [](unsigned char* q, ScreenAttribute attribute) {
            const AttributeSequence& sequence = AttributeSequences[attribute];
            std::memcpy(q, sequence.text, sizeof sequence.text);
            return q + sequence.length;
        });
}

}  // namespace

void translate_plain_and_video(InputStream& in, const std::array<bool, 256>& plain) { translate_run(in, plain); }
