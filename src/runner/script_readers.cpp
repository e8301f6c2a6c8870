/*
 * Reads words and lines from the script, and keys and reply lines from the caller, one byte at a
 * time. Script words and reply lines take a CR and the byte after it as one line end and are
 * stored in a token buffer, replacing what it held. Keyboard bytes pass through read_caller_key,
 * which keeps the end flag and the count that the loop check relies on.
 */
#include "runner/script_readers.h"

#include <array>

#include "platform/keyboard.h"

namespace {

constexpr unsigned char Backspace = 8;
constexpr unsigned char Tab = 9;
constexpr unsigned char LineFeed = 10;
constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char Blank = 32;

constexpr std::array<bool, 256> make_terminator_table() {
    std::array<bool, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b <= Blank || b >= 128;
    return table;
}

constexpr auto ArgumentTerminator = make_terminator_table();

constexpr unsigned char upper_case(unsigned char b) {
    return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

// One byte from read(); a CR takes the byte after it along, the LF of its
// line end, whatever that byte is.
template <typename Read>
int read_taking_line_end(Read read) {
    int b = read();
    if (b == CarriageReturn)
        read();
    return b;
}

constexpr bool ends_line(int b) { return b == EndOfInput || b == LineFeed || b == CarriageReturn; }

int next_script_byte(InputStream& script) {
    return read_taking_line_end([&script] { return get(script); });
}

void read_argument(InputStream& script, TokenBuffer& token, bool upper) {
    std::size_t count = 0;
    // At 123 characters reading stops without looking for a terminator; the rest of a longer word
    // stays in the script.
    while (count < MaxTokenLength) {
        int b = next_script_byte(script);
        // Tested before the table lookup, since the end mark is no byte value and must not be used
        // as an index.
        if (b == EndOfInput)
            break;
        if (ArgumentTerminator[b]) {
            if (b != CarriageReturn)
                unget(script);
            break;
        }
        auto c = static_cast<unsigned char>(b);
        token.text[count++] = static_cast<char>(upper ? upper_case(c) : c);
    }
    token.text[count] = '\0';
}

}  // namespace

void read_script_argument(InputStream& script, TokenBuffer& token) {
    read_argument(script, token, false);
}

void read_script_argument_upper(InputStream& script, TokenBuffer& token) {
    read_argument(script, token, true);
}

void skip_script_line(InputStream& script) {
    while (!ends_line(next_script_byte(script))) {
    }
}

int read_caller_key(RunnerState& state) {
    int b = read_keyboard_byte();
    if (b == EndOfInput)
        state.keyboard_ended = true;
    else
        ++state.keys_and_commands;
    return b;
}

void read_reply_line(RunnerState& state) {
    TokenBuffer& token = state.token;
    std::size_t count = 0;
    while (count < MaxTokenLength) {
        // The byte dropped after a CR also goes through read_caller_key, so it too is counted or
        // notes the end.
        int b = read_taking_line_end([&state] { return read_caller_key(state); });
        if (ends_line(b))
            break;
        token.text[count++] = static_cast<char>(b);
    }
    token.text[count] = '\0';
}

int read_menu_key(RunnerState& state) {
    int key = 0;  // 0: none yet (a NUL typed is never a key)
    for (;;) {
        int b = read_caller_key(state);
        if (b == EndOfInput)
            return key != 0 ? key : NoMenuKey;
        if (b == LineFeed || b == Blank) {
            if (key != 0)
                return key;
        } else if (b == Backspace) {
            // Forgets the key, not just the last byte typed: a, b, BS, c, LF gives c.
            key = 0;
        } else if (b != Tab && key == 0) {
            key = b;
        }
    }
}
