#include "ansi_to_oansi/convert_ansi_to_oansi.h"

#include <array>

#include "frame/mode.h"
#include "oansi/codes.h"
#include "platform/messages.h"
#include "platform/stream.h"

namespace {

enum class Guard : unsigned char {
    Copy,    // the byte unchanged
    Repeat,  // ^Y, the byte, 1: the board shows it once as a character
    Blank,   // one blank in its place
    Stop,    // ESC or 0: never a plain byte of a run
};

constexpr std::array<Guard, 256> make_guard_table(bool guarded) {
    std::array<Guard, 256> table{};
    for (auto& g : table)
        g = Guard::Copy;
    table[0] = Guard::Stop;
    table[ByteEscape] = Guard::Stop;
    if (guarded) {
        for (unsigned char c : {CodeInformation, CodeScript, CodeFile, CodeVideo})
            table[c] = Guard::Repeat;
        for (unsigned char c : {14, 17, 19, 26})
            table[c] = Guard::Blank;
    }
    return table;
}

constexpr auto TranslateTable = make_guard_table(false);
constexpr auto GuardTable = make_guard_table(true);

// Copies the run of bytes that need no translation in one go.
inline void copy_plain_run(InputStream& in, const std::array<Guard, 256>& table) {
    const unsigned char* p = in.next;
    while (p != in.end && table[*p] == Guard::Copy)
        ++p;
    if (p != in.next) {
        put_bytes(StandardOutput, in.next, static_cast<std::size_t>(p - in.next));
        in.next = p;
    }
}

void write_guarded(unsigned char byte, Guard guard) {
    switch (guard) {
    case Guard::Repeat:
        put(CodeRepeat);
        put(byte);
        put(1);
        break;
    case Guard::Blank:
        put(' ');
        break;
    case Guard::Copy:
    case Guard::Stop:
        put(byte);
        break;
    }
}

void store_value(SequenceParameters& parameters, std::uint16_t value) {
    // Values after the tenth are dropped: they neither act nor echo.
    if (parameters.count < MaxSequenceValues)
        parameters.values[parameters.count++] = static_cast<std::int16_t>(value);
}

void echo_unsupported(const SequenceParameters& parameters, unsigned char final_byte) {
    put(ByteEscape);
    put('[');
    for (int i = 0; i < parameters.count; ++i) {
        if (i > 0)
            put(';');
        put_decimal(StandardOutput, parameters.values[i]);
    }
    report("Unsupported ANSIcode: %c\n", final_byte);
    put(final_byte);
}

constexpr char CursorUp[] = {CodeVideo, VideoUp, 0};
constexpr char CursorDown[] = {CodeVideo, VideoDown, 0};
constexpr char CursorRight[] = {CodeVideo, VideoRight, 0};
constexpr char CursorLeft[] = {CodeVideo, VideoLeft, 0};

void act_on_sequence(const SequenceParameters& parameters, unsigned char final_byte) {
    auto first = static_cast<std::uint16_t>(parameters.values[0]);
    switch (final_byte) {
    case 'A': write_repeated(CursorUp, first, 1); break;
    case 'B': write_repeated(CursorDown, first, 1); break;
    case 'C': write_repeated(CursorRight, first, 1); break;
    case 'D': write_repeated(CursorLeft, first, 1); break;
    case 'H':
    case 'f': translate_cursor_position(parameters); break;
    case 'J': put(CodeClearScreen); break;
    case 'K':
        put(CodeVideo);
        put(VideoClearToEnd);
        break;
    case 'm': translate_colour(parameters); break;
    case 'p': report("Keyboard reassignment removed\n"); break;
    default: echo_unsupported(parameters, final_byte); break;
    }
}

}  // namespace

ColourState Colour;

void convert_ansi_to_oansi(InputStream& in) {
    const auto& table = Mode == OperatingMode::AnsiToOansiGuarded ? GuardTable : TranslateTable;
    for (;;) {
        copy_plain_run(in, table);
        int byte = get(in);
        if (byte == 0 || byte == EndOfInput)
            return;
        if (byte != ByteEscape) {
            write_guarded(static_cast<unsigned char>(byte), table[byte]);
            continue;
        }
        int next = get(in);
        if (next == EndOfInput) {
            put(ByteEscape);
        } else if (next == '[') {
            translate_control_sequence(in);
        } else {
            // The byte after a lone ESC is passed on without a second look.
            put(ByteEscape);
            put(static_cast<unsigned char>(next));
        }
    }
}

void translate_control_sequence(InputStream& in) {
    SequenceParameters parameters;
    std::uint16_t value = 0;
    for (;;) {
        int byte = get(in);
        if (byte == 0 || byte == EndOfInput)
            return;  // the sequence is abandoned: nothing is written for it
        if (byte == ';') {
            store_value(parameters, value);
            value = 0;
        } else if (byte >= '0' && byte <= '9') {
            value = static_cast<std::uint16_t>(value * 10 + (byte - '0'));
        } else {
            store_value(parameters, value);
            act_on_sequence(parameters, static_cast<unsigned char>(byte));
            return;
        }
    }
}

void write_repeated(const char* text, std::uint16_t count, std::uint16_t default_count) {
    if (count == 0)
        count = default_count;
    for (unsigned i = 0; i < count; ++i)
        put_text(text);
}

void translate_colour(const SequenceParameters& parameters) {
    for (int i = 0; i < parameters.count; ++i) {
        auto value = static_cast<std::uint16_t>(parameters.values[i]);
        if (value == 0) {
            Colour = ColourState{7, 0, false, false};
        } else if (value == 1) {
            Colour.bright = true;
        } else if (value == 5) {
            Colour.blink = true;
        } else if (value == 8) {
            Colour.foreground = 0;
            Colour.background = 0;
        } else if (value >= 30 && value <= 37) {
            Colour.foreground = value - 30;
        } else if (value >= 40 && value <= 47) {
            Colour.background = value - 40;
        }
    }
    int attribute = ansi_to_pc_colour(Colour.foreground) + (Colour.bright ? 8 : 0) +
                    16 * ansi_to_pc_colour(Colour.background);
    put(CodeVideo);
    put(VideoAttribute);
    put(static_cast<unsigned char>(attribute));
    if (Colour.blink) {
        put(CodeVideo);
        put(VideoBlink);
    }
}

void translate_cursor_position(const SequenceParameters& parameters) {
    int row = parameters.values[0];
    int column = parameters.values[1];
    if (row < 1)
        row = 1;
    if (column < 1)
        column = 1;
    put(CodeVideo);
    put(VideoCursorPosition);
    put(static_cast<unsigned char>(row));
    // Column 26 would be the byte 26, which the board takes as end of file:
    // column 25 and one step right instead.
    if (column == 26) {
        put(25);
        put(CodeVideo);
        put(VideoRight);
    } else {
        put(static_cast<unsigned char>(column));
    }
}
