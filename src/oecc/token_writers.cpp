#include "oecc/token_writers.h"

#include <array>
#include <cstddef>

#include "oansi/codes.h"
#include "oecc/token_spellings.h"

namespace {

constexpr unsigned char InformationCode[] = {CodeInformation};
constexpr unsigned char ScriptCode[] = {CodeScript};
constexpr unsigned char FileCode[] = {CodeFile};
constexpr unsigned char LineCode[] = {CodeFile, FileLineLetter};

// Writes the token of the argument byte read after the code bytes; with no
// token, the code bytes and the argument unchanged; when the input ended
// before the argument, the code bytes alone.
template <std::size_t N>
void write_token_or_code(const unsigned char (&code)[N], int argument, const TokenTable& tokens) {
    if (argument == EndOfInput) {
        put_bytes(StandardOutput, code, N);
        return;
    }
    unsigned char read[N + 1];
    for (std::size_t i = 0; i < N; ++i)
        read[i] = code[i];
    read[N] = static_cast<unsigned char>(argument);
    unsigned char* q = reserve_output(StandardOutput, TokenRoom);
    commit_output(StandardOutput, store_token_or_code(q, read, N, read[N], tokens));
}

}  // namespace

void write_f_code_token(InputStream& in) {
    write_token_or_code(InformationCode, get(in), ArgumentTokens[InformationArgument]);
}

int write_o_code_token(InputStream& in) {
    int letter = get(in);
    write_token_or_code(ScriptCode, letter, ArgumentTokens[ScriptArgument]);
    return letter;
}

void write_p_code_token(InputStream& in) {
    int letter = get(in);
    if (letter == FileLineLetter)
        write_token_or_code(LineCode, get(in), ArgumentTokens[LineArgument]);
    else
        write_token_or_code(FileCode, letter, ArgumentTokens[FileArgument]);
}
