// The reader as it first stood (one get() a byte, one flat switch on the
// final byte, the colour values applied one by one), with only its state
// made local to a call, the SAUCE trailer skipped wherever a ^Z begins it,
// and the end-of-file marks before a trailer or the end dropped. It shares nothing
// with the program's reader but the streams, the oAnsi code values and the
// message function.
#include "support/plain_ansi_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "oansi/codes.h"
#include "platform/messages.h"

namespace {

constexpr int MaxValues = 10;

// Values are kept signed, so 40000 is stored as -25536; users that cast back to 16 bits unsigned
// see 40000 again. Unset entries stay 0, which the cursor codes take as a missing parameter.
struct Parameters {
    std::int16_t values[MaxValues] = {};
    int count = 0;
};

// Lives for a whole conversion, so a sequence changes only what it names and the rest carries over
// from earlier ones. It starts with foreground 0, whereas a value of 0 in a sequence sets
// foreground 7.
struct Colour {
    int foreground = 0;
    int background = 0;
    bool bright = false;
    bool blink = false;
};

// What to do with a text byte. Stop marks NUL and ESC, which the main loop handles itself before
// it consults the table.
enum class Guard : unsigned char { Copy, Repeat, Blank, Stop };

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

// Repeat writes the byte as the operand of a repeat code with count 1, so that it does not stand
// bare in the output; Blank keeps its column with a space.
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

// Values after the tenth are dropped without a message, and the sequence still takes effect with
// the first ten.
void store_value(Parameters& parameters, std::uint16_t value) {
    if (parameters.count < MaxValues)
        parameters.values[parameters.count++] = static_cast<std::int16_t>(value);
}

// Rebuilds the sequence from the stored values, not from the input's own characters. A sequence
// without parameters has one stored 0, so ESC [ s comes out as ESC [ 0 s.
void echo_unsupported(const Parameters& parameters, unsigned char final_byte) {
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

// A missing or zero count becomes the default: ESC [ A moves up once, as does ESC [ 0 A, and ESC [
// 3 A writes the code three times.
void write_repeated(const char* text, std::uint16_t count, std::uint16_t default_count) {
    if (count == 0)
        count = default_count;
    for (unsigned i = 0; i < count; ++i)
        put_text(text);
}

// Values apply from left to right, so a later one overrides an earlier one; unlisted values are
// ignored. The full attribute is then written once. For 0;1;33;44 the state ends as foreground 3,
// bright, background 4; with ansi_to_pc_colour giving 6 and 1, the attribute is 6 + 8 + 16 = 30.
void translate_colour(Colour& colour, const Parameters& parameters) {
    for (int i = 0; i < parameters.count; ++i) {
        auto value = static_cast<std::uint16_t>(parameters.values[i]);
        if (value == 0) {
            colour = Colour{7, 0, false, false};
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
    int attribute = ansi_to_pc_colour(colour.foreground) + (colour.bright ? 8 : 0) +
                    16 * ansi_to_pc_colour(colour.background);
    put(CodeVideo);
    put(VideoAttribute);
    put(static_cast<unsigned char>(attribute));
    // Blink has a code of its own and is written again after each attribute while it stays on;
    // only a value of 0 turns it off.
    if (colour.blink) {
        put(CodeVideo);
        put(VideoBlink);
    }
}

// Missing, zero and negative values become 1, so ESC [ H goes to row 1, column 1. The position is
// sent as single bytes, which keep only the low eight bits.
void translate_cursor_position(const Parameters& parameters) {
    int row = parameters.values[0];
    int column = parameters.values[1];
    if (row < 1)
        row = 1;
    if (column < 1)
        column = 1;
    put(CodeVideo);
    put(VideoCursorPosition);
    put(static_cast<unsigned char>(row));
    // Column 26 would put a ^Z byte into the output. Going to column 25 and then one step right
    // reaches the same place without it.
    if (column == 26) {
        put(25);
        put(CodeVideo);
        put(VideoRight);
    } else {
        put(static_cast<unsigned char>(column));
    }
}

// The closing 0 ends the text for write_repeated, which is given no length.
constexpr char CursorUp[] = {CodeVideo, VideoUp, 0};
constexpr char CursorDown[] = {CodeVideo, VideoDown, 0};
constexpr char CursorRight[] = {CodeVideo, VideoRight, 0};
constexpr char CursorLeft[] = {CodeVideo, VideoLeft, 0};

// J and K act the same whatever their parameters are. The count is read as unsigned here, unlike
// the row and column of a cursor position.
void act_on_sequence(Colour& colour, const Parameters& parameters, unsigned char final_byte) {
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
    case 'm': translate_colour(colour, parameters); break;
    case 'p': report("Keyboard reassignment removed\n"); break;
    default: echo_unsupported(parameters, final_byte); break;
    }
}

bool trailer_follows(InputStream& in);
void skip_trailer(InputStream& in);

// Reads what follows ESC [ up to the final byte, which is the first byte that is neither a digit
// nor a semicolon. A NUL or the end of input drops the sequence without output; such a NUL is
// consumed and does not end the conversion, as one in the text does.
void translate_control_sequence(InputStream& in, Colour& colour) {
    Parameters parameters;
    std::uint16_t value = 0;
    for (;;) {
        int byte = get(in);
        if (byte == 0 || byte == EndOfInput)
            return;
        if (byte == ';') {
            store_value(parameters, value);
            value = 0;
        } else if (byte >= '0' && byte <= '9') {
            // Wraps at 65536, so 65537 counts as 1.
            value = static_cast<std::uint16_t>(value * 10 + (byte - '0'));
        } else {
            // The last value has no semicolon after it and is stored here, even when no digit
            // came. So count is at least 1, and ESC [ m acts as ESC [ 0 m, a colour reset.
            store_value(parameters, value);
            act_on_sequence(colour, parameters, static_cast<unsigned char>(byte));
            // A ^Z that served as final byte has been consumed, so the main loop would not see it
            // and would convert the trailer as text.
            if (byte == 26 && trailer_follows(in))
                skip_trailer(in);
            return;
        }
    }
}

// Whether the next bytes, not read yet, are the text.
bool bytes_ahead_are(InputStream& in, const char* text) {
    // Nothing is consumed, so a failed match leaves the bytes to be read as text. Fewer bytes left
    // than the text has count as no match.
    std::size_t size = std::strlen(text);
    return look_ahead(in, size) >= size && std::memcmp(input_at(in), text, size) == 0;
}

// false when the input ends first.
bool skip_bytes(InputStream& in, int count) {
    for (int i = 0; i < count; ++i)
        if (get(in) == EndOfInput)
            return false;
    return true;
}

// After a ^Z: "SAUCE00" begins the record of 128 bytes; "COMNT" begins
// comment lines of 64 bytes, at most 255, up to one that begins "SAUCE00",
// the record.
bool trailer_follows(InputStream& in) { return bytes_ahead_are(in, "SAUCE00") || bytes_ahead_are(in, "COMNT"); }

// The caller has consumed the ^Z but not the marker, so the 128 bytes include "SAUCE00". With two
// comment lines, 5 + 2 * 64 + 128 = 261 bytes go.
void skip_trailer(InputStream& in) {
    if (bytes_ahead_are(in, "COMNT")) {
        skip_bytes(in, 5);
        // The record is looked for before the limit is tested, so 255 lines followed by a record
        // are accepted. Without a record by then, reading resumes after the last skipped line.
        for (int line = 0; !bytes_ahead_are(in, "SAUCE00"); ++line)
            if (line == 255 || !skip_bytes(in, 64))
                return;
    }
    skip_bytes(in, 128);
}

}  // namespace

// Returns -1 at the end of input, or the offset of the NUL that stopped it. The NUL itself has
// been read by then.
long long plain_convert_ansi_to_oansi(InputStream& in, bool guarded) {
    const auto& table = guarded ? GuardTable : TranslateTable;
    Colour colour;
    for (;;) {
        int byte = get(in);
        if (byte == EndOfInput)
            return -1;
        if (byte == 0)
            return static_cast<long long>(input_offset(in)) - 1;
        if (byte == 26) {
            // The whole run of ^Z is counted before deciding: a trailer or the end of input after
            // it drops them all, while any other byte means they were text. Then "a^Z^Zb" gives
            // two spaces between the letters when guarded, and both ^Z unchanged when not.
            long long marks = 1;
            while (bytes_ahead_are(in, "\x1a")) {
                get(in);
                ++marks;
            }
            if (trailer_follows(in))
                skip_trailer(in);
            else if (look_ahead(in, 1) != 0)
                for (; marks > 0; --marks)
                    write_guarded(26, table[26]);
            continue;
        }
        if (byte != ByteEscape) {
            write_guarded(static_cast<unsigned char>(byte), table[byte]);
            continue;
        }
        // ESC before anything but [ is copied together with that byte, bypassing the guard table
        // and the NUL check. After ESC ESC [ the bracket is therefore plain text, since the second
        // ESC is already used up.
        int next = get(in);
        if (next == EndOfInput) {
            put(ByteEscape);
        } else if (next == '[') {
            translate_control_sequence(in, colour);
        } else {
            put(ByteEscape);
            put(static_cast<unsigned char>(next));
            if (next == 26 && trailer_follows(in))
                skip_trailer(in);
        }
    }
}
