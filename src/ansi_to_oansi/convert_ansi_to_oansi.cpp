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

constexpr std::array<bool, 256> make_plain_table(const std::array<Guard, 256>& guards) {
    std::array<bool, 256> plain{};
    for (int b = 0; b < 256; ++b)
        plain[b] = guards[b] == Guard::Copy;
    return plain;
}

// The bytes that a run copies unchanged, in one go.
constexpr auto TranslatePlain = make_plain_table(TranslateTable);
constexpr auto GuardPlain = make_plain_table(GuardTable);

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

// What a byte inside a control sequence is: a digit (its value 0 to 9),
// ";", a byte 0 (the sequence is abandoned) or the final byte.
constexpr unsigned KindSemicolon = 10;
constexpr unsigned KindFinal = 11;
constexpr unsigned KindAbandon = 12;

constexpr std::array<unsigned char, 256> make_sequence_byte_kinds() {
    std::array<unsigned char, 256> kinds{};
    for (auto& k : kinds)
        k = KindFinal;
    for (int d = 0; d < 10; ++d)
        kinds['0' + d] = static_cast<unsigned char>(d);
    kinds[';'] = KindSemicolon;
    kinds[0] = KindAbandon;
    return kinds;
}

constexpr auto SequenceByteKind = make_sequence_byte_kinds();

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
    bool guarded = Mode == OperatingMode::AnsiToOansiGuarded;
    const auto& table = guarded ? GuardTable : TranslateTable;
    const auto& plain = guarded ? GuardPlain : TranslatePlain;
    for (;;) {
        copy_plain_bytes(in, StandardOutput, plain);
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
        // The buffered bytes are read in place; get() is left to refill.
        const unsigned char* p = in.next;
        const unsigned char* const end = in.end;
        while (p != end) {
            unsigned char byte = *p++;
            unsigned kind = SequenceByteKind[byte];
            if (kind > KindSemicolon) {
                in.next = p;
                if (kind == KindAbandon)
                    return;  // a byte 0: nothing is written for the sequence
                store_value(parameters, value);
                act_on_sequence(parameters, byte);
                return;
            }
            if (kind == KindSemicolon) {
                store_value(parameters, value);
                value = 0;
            } else {
                value = static_cast<std::uint16_t>(value * 10 + kind);
            }
        }
        in.next = p;
        if (get(in) == EndOfInput)
            return;  // abandoned in the same way
        unget(in);
    }
}

void write_repeated(const char* text, std::uint16_t count, std::uint16_t default_count) {
    if (count == 0)
        count = default_count;
    for (unsigned i = 0; i < count; ++i)
        put_text(text);
}

void translate_colour(const SequenceParameters& parameters) {
    ColourState colour = Colour;
    for (int i = 0; i < parameters.count; ++i) {
        auto value = static_cast<std::uint16_t>(parameters.values[i]);
        if (value == 0) {
            colour = ColourState{7, 0, false, false};
        } else if (value == 1) {
            colour.bright = true;
        } else if (value == 5) {
            colour.blink = true;
        } else if (value == 8) {
            colour.foreground = 0;
            colour.background = 0;
        } else if (value >= 30 && value <= 37) {
            colour.foreground = value - 30;
        } else if (value >= 40 && value <= 47) {
            colour.background = value - 40;
        }
    }
    Colour = colour;
    int attribute = ansi_to_pc_colour(colour.foreground) + (colour.bright ? 8 : 0) +
                    16 * ansi_to_pc_colour(colour.background);
    unsigned char* q = reserve_output(StandardOutput, 5);
    *q++ = CodeVideo;
    *q++ = VideoAttribute;
    *q++ = static_cast<unsigned char>(attribute);
    if (colour.blink) {
        *q++ = CodeVideo;
        *q++ = VideoBlink;
    }
    StandardOutput.next = q;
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
