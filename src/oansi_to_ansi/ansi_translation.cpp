#include "oansi_to_ansi/ansi_translation.h"

#include <array>
#include <cstring>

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

// The fixed text of each video code that has no argument, by code byte.
constexpr std::array<const char*, 256> make_video_table() {
    std::array<const char*, 256> table{};
    for (const VideoText& v : VideoTexts)
        table[v.code] = v.text;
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

}  // namespace

void write_ansi_attribute(ScreenAttribute attribute) {
    char sequence[16];
    char* p = sequence;
    for (char c : {'\x1b', '[', '0', ';'})
        *p++ = c;
    if (is_blinking(attribute)) {
        *p++ = '5';
        *p++ = ';';
    }
    if (is_bright(attribute)) {
        *p++ = '1';
        *p++ = ';';
    }
    *p++ = '3';
    *p++ = static_cast<char>('0' + pc_to_ansi_colour(foreground_of(attribute)));
    *p++ = ';';
    *p++ = '4';
    *p++ = static_cast<char>('0' + pc_to_ansi_colour(background_of(attribute)));
    *p++ = 'm';
    put_bytes(StandardOutput, sequence, static_cast<std::size_t>(p - sequence));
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
    if (const char* text = VideoTable[code]) {
        put_text(text);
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
