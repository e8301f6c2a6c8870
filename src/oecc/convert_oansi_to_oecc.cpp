#include "oecc/convert_oansi_to_oecc.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "oansi/codes.h"
#include "oansi_to_ansi/ansi_translation.h"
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
// tokens of the colour codes and the other video codes with a token among
// them, while both buffers have room to spare; returns before any other
// byte, leaving it to the loop. It looks at 64 bytes at a time, the bytes
// below 32 among them marked at once.
void copy_plain_and_video_tokens(InputStream& in) {
    const unsigned char* p = in.next;
    const unsigned char* const end = in.end;
    unsigned char* q = StandardOutput.next;
    unsigned char* const room_end = StandardOutput.end;
    // Up to 16 bytes are read past the 64, and at most ColourTokenRoom
    // stored for each byte.
    while (end - p >= 80 && room_end - q >= 64 * ColourTokenRoom) {
        const unsigned char* const w = p;
        std::uint64_t control = mark_controls(w);
        unsigned at = 0;  // p - w
        bool done = false;
        while (at < 61) {  // a colour code of 3 bytes still lies within the 64
            at = copy_to_mark(w, control, at, q);
            if (at >= 61)
                break;  // the rest in a new window
            unsigned char byte = w[at];
            if (PlainByte[byte]) {
                *q++ = byte;
                ++at;
                continue;
            }
            if (byte != CodeVideo) {
                done = true;
                break;
            }
            if (w[at + 1] == VideoAttribute) {
                q = write_colour_token_at(q, w[at + 2]);
                at += 3;
                continue;
            }
            const FixedVideoToken& token = VideoTokens[w[at + 1]];
            if (token.length == 0) {
                done = true;  // a cursor position, or no video code
                break;
            }
            std::memcpy(q, token.text, sizeof token.text);
            q += token.length;
            at += 2;
        }
        p = w + at;
        if (done)
            break;
    }
    StandardOutput.next = q;
    in.next = p;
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
