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
    if (argument != EndOfInput) {
        if (const TokenText& token = tokens[argument]; token.length != 0) {
            put_bytes(StandardOutput, token.text, token.length);
            return;
        }
    }
    put_bytes(StandardOutput, code, N);
    if (argument != EndOfInput)
        put(static_cast<unsigned char>(argument));
}

}  // namespace

void write_f_code_token(InputStream& in) {
    write_token_or_code(InformationCode, get(in), InformationTokens);
}

int write_o_code_token(InputStream& in) {
    int letter = get(in);
    write_token_or_code(ScriptCode, letter, ScriptTokens);
    return letter;
}

void write_p_code_token(InputStream& in) {
    int letter = get(in);
    if (letter == FileLineLetter)
        write_token_or_code(LineCode, get(in), LineTokens);
    else
        write_token_or_code(FileCode, letter, FileTokens);
}
