#include "oecc/convert_oansi_to_oecc.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "oansi/codes.h"
#include "oansi_to_ansi/ansi_translation.h"
#include "oansi_to_ansi/plain_and_video_run.h"
#include "oecc/colour_token.h"
#include "oecc/token_spellings.h"
#include "oecc/token_writers.h"

namespace {

// The end byte and the codes that read argument bytes.
constexpr unsigned char EndOrArguments[] = {0,         CodeInformation, CodeScript,
                                            CodeFile,  CodeVideo,       CodeRepeat};

// Bytes copied unchanged: those with no token that start no code.
constexpr std::array<bool, 256> make_plain_table() {
    std::array<bool, 256> plain{};
    for (int b = 0; b < 256; ++b)
        plain[b] = code_token(static_cast<unsigned char>(b)) == nullptr;
    for (unsigned char c : EndOrArguments)
        plain[c] = false;
    return plain;
}

constexpr auto PlainByte = make_plain_table();

// Called right after ^V. A cursor position has no token: ^V ^H and its row
// and column bytes are copied. When the input ends inside the code, the
// bytes read so far are written.
void write_video_token(InputStream& in) {
    int code = get(in);
    if (code == EndOfInput) {
        put(CodeVideo);
        return;
    }
    if (code == VideoAttribute) {
        int attribute = get(in);
        if (attribute == EndOfInput) {
            put(CodeVideo);
            put(VideoAttribute);
            return;
        }
        write_colour_token(static_cast<ScreenAttribute>(attribute));
        return;
    }
    if (const char* token = video_token(static_cast<unsigned char>(code))) {
        put_text(token);
        return;
    }
    put(CodeVideo);
    put(static_cast<unsigned char>(code));
    if (code != VideoCursorPosition)
        return;
    for (int i = 0; i < 2; ++i) {
        int b = get(in);
        if (b == EndOfInput)
            return;
        put(static_cast<unsigned char>(b));
    }
}

// The token of each video code that has one, by code byte, with its
// length (0: none), 8 bytes at most, for the fast part of the loop.
struct FixedVideoToken {
    unsigned char length;
    char text[8];
};

constexpr std::array<FixedVideoToken, 256> make_video_tokens() {
    std::array<FixedVideoToken, 256> tokens{};
    for (unsigned v = 0; v < 256; ++v) {
        if (const char* token = video_token(static_cast<unsigned char>(v))) {
            unsigned n = 0;
            while (token[n] != 0) {
                tokens[v].text[n] = token[n];
                ++n;
            }
            tokens[v].length = static_cast<unsigned char>(n);
        }
    }
    return tokens;
}

constexpr auto VideoTokens = make_video_tokens();

// The fast part of the loop: copies the buffered plain bytes and writes the
// tokens of the colour codes and of the other video codes that have one.
BYTE_PATH_CLONES void copy_plain_and_video_tokens(InputStream& in) {
    translate_plain_and_video_run<ColourTokenRoom>(in, PlainByte, VideoTokens, write_colour_token_at);
}

}  // namespace

void convert_oansi_to_oecc(InputStream& in) {
    for (;;) {
        copy_plain_and_video_tokens(in);
        copy_plain_bytes(in, StandardOutput, PlainByte);
        int b = get(in);
        switch (b) {
        case 0:
        case EndOfInput: return;
        case CodeInformation: write_f_code_token(in); break;
        case CodeScript: write_o_code_token(in); break;
        case CodeFile: write_p_code_token(in); break;
        case CodeVideo: write_video_token(in); break;
        case CodeRepeat: expand_repeat_code(in); break;
        default:
            if (const char* token = code_token(static_cast<unsigned char>(b)))
                put_text(token);
            else
                put(static_cast<unsigned char>(b));
            break;
        }
    }
}
