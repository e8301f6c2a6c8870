#include "ansi_to_oansi/convert_ansi_to_oansi.h"

#include <array>

#include "ansi_to_oansi/window_loop.h"
#include "byte_path/byte_table.h"
#include "byte_path/next_code.h"
#include "byte_path/plain_bytes.h"
#include "oansi/codes.h"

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

constexpr auto TranslateActedOn = table_by_byte([](unsigned char b) { return TranslateTable[b] != Guard::Copy; });
constexpr auto GuardActedOn = table_by_byte([](unsigned char b) { return GuardTable[b] != Guard::Copy; });

// The bytes that a run copies unchanged, in one go.
constexpr auto TranslatePlain = plain_bytes_except<TranslateActedOn>();
constexpr auto GuardPlain = plain_bytes_except<GuardActedOn>();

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

}  // namespace

void reset_ansi_reader(AnsiReaderState& state) {
    state.colour = ColourState{};
    reset_replay_cache(state.replay);
}

void convert_ansi_to_oansi(InputStream& in, bool guarded, AnsiReaderState& state) {
    const auto& table = guarded ? GuardTable : TranslateTable;
    const PlainBytes& plain = guarded ? GuardPlain : TranslatePlain;
    // The one shortcut, at the top of the loop: runs of plain bytes and the
    // sequences met before, 64 bytes at a time (window_loop.h).
    auto fast_path = [&state](InputStream& in, const PlainBytes& plain) {
        copy_plain_and_remembered(in, plain, state.colour, state.replay);
    };
    for (;;) {
        unsigned char byte = next_code(in, plain, fast_path);
        if (byte == 0)
            return;
        if (byte != ByteEscape) {
            write_guarded(byte, table[byte]);
            continue;
        }
        int next = get(in);
        if (next == EndOfInput) {
            put(ByteEscape);
        } else if (next == '[') {
            translate_control_sequence(in, state.colour);
        } else {
            // The byte after a lone ESC is passed on without a second look.
            put(ByteEscape);
            put(static_cast<unsigned char>(next));
        }
    }
}
