// OECC tokens of the codes that take argument bytes (^F, ^O, ^P). The
// spellings themselves live in oecc/token_spellings.h.
#pragma once

#include <array>

#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
#include "oansi/codes.h"
#include "oecc/token_spellings.h"
#include "platform/stream.h"

// Each is called right after its code byte and reads its own argument bytes.
// An argument with no token is written after the code byte unchanged; when
// the input ends before an argument, the bytes read so far are written and
// nothing more is read.
void write_f_code_token(InputStream& in);

// Returns the letter read (EndOfInput when the input ended before it), so
// that the preview can pause at "[menu]"; no token writer reads the keyboard.
int write_o_code_token(InputStream& in);

void write_p_code_token(InputStream& in);

// What the writers above write, for a whole code at hand; for them and for
// a fast run alike. Stores at most TokenRoom bytes.
constexpr unsigned TokenRoom = StoredSize<15>;

// The token of the argument after the code_size code bytes (1 or 2) at
// code, which the argument follows, else the code bytes and the argument
// unchanged: stored at q, returns the end.
inline unsigned char* store_token_or_code(unsigned char* q, const unsigned char* code, unsigned code_size,
                                          unsigned char argument, const TokenTable& tokens) {
    if (const TokenText& token = tokens[argument]; token.length != 0)
        return store_fixed_text(q, token);
    q[0] = code[0];
    q[1] = code[1];  // the argument itself after one code byte
    q[code_size] = argument;
    return q + code_size + 1;
}

// The codes that take an argument byte, each with the table of its
// argument's tokens: ^F a selector, ^O a letter, ^P a letter, and ^P L a
// second letter.
enum ArgumentCode : unsigned char { InformationArgument, ScriptArgument, FileArgument, LineArgument, NoArgument };

inline constexpr std::array<TokenTable, 4> ArgumentTokens = {InformationTokens, ScriptTokens, FileTokens,
                                                             LineTokens};

inline constexpr auto ArgumentCodes = table_by_byte([](unsigned char code) {
    switch (code) {
    case CodeInformation: return InformationArgument;
    case CodeScript: return ScriptArgument;
    case CodeFile: return FileArgument;
    default: return NoArgument;
    }
});

// The code at `code`, ^F, ^O or ^P with its argument bytes at hand: stores
// its token (or its bytes) at q, moves q past it, and returns how many bytes
// the code took. Which table, and where the argument stands, are worked out
// without a branch.
inline unsigned store_argument_token(unsigned char*& q, const unsigned char* code) {
    unsigned kind = ArgumentCodes[code[0]];
    unsigned line = kind == FileArgument && code[1] == FileLineLetter;
    q = store_token_or_code(q, code, 1 + line, code[1 + line], ArgumentTokens[kind + line]);
    return 2 + line;
}
