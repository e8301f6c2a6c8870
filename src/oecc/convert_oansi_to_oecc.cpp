#include "oecc/convert_oansi_to_oecc.h"

#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
#include "byte_path/next_code.h"
#include "oansi/codes.h"
#include "oansi/video_code.h"
#include "oansi_to_ansi/ansi_translation.h"
#include "oecc/colour_token.h"
#include "oecc/token_spellings.h"
#include "oecc/token_writers.h"
#include "sauce/trailer.h"

namespace {

// The end byte, the codes that read argument bytes, and ^Z, which is
// copied, and when it begins a trailer the trailer with it, untouched.
constexpr unsigned char EndOrArguments[] = {0,         CodeInformation, CodeScript,
                                            CodeFile,  CodeVideo,       CodeRepeat, ByteSubstitute};

constexpr bool is_acted_on(unsigned char b) {
    for (unsigned char c : EndOrArguments)
        if (b == c)
            return true;
    return code_token(b) != nullptr;
}

// Bytes copied unchanged: those with no token that start no code.
constexpr auto ActedOn = table_by_byte(is_acted_on);
constexpr auto PlainByte = plain_bytes_except<ActedOn>();

// Called right after ^V. A cursor position has no token: ^V ^H and its row
// and column bytes are copied. When the input ends inside the code, the
// bytes read so far are written.
void write_video_token(InputStream& in) {
    VideoCode video = read_video_code(in);
    if (video.complete) {
        if (video.code() == VideoAttribute)
            return write_colour_token(video.bytes[2]);
        if (const char* token = video_token(video.code()))
            return put_text(token);
    }
    write_as_read(video);
}

// The token of each video code that has one, by code byte (length 0: none),
// for the fast part of the loop.
using VideoToken = FixedText<7>;

constexpr VideoToken fixed_video_token(unsigned char code) {
    const char* token = video_token(code);
    return token != nullptr ? VideoToken{}.append(token) : VideoToken{};
}

constexpr auto VideoTokens = table_by_byte(fixed_video_token);

// The fast part of the loop: copies the buffered plain bytes and writes the
// tokens of the colour codes and of the other video codes that have one.
BYTE_PATH_CLONES void copy_plain_and_video_tokens(InputStream& in, const PlainBytes& plain) {
    copy_plain_and_codes<ColourTokenRoom>(in, plain, [](unsigned char*& q, const unsigned char* code) {
        return store_video_code(q, code, VideoTokens, write_colour_token_at);
    });
}

}  // namespace

ReaderStop convert_oansi_to_oecc(InputStream& in) {
    return read_codes(in, PlainByte, copy_plain_and_video_tokens, [&in](unsigned char code) {
        switch (code) {
        case CodeInformation: write_f_code_token(in); break;
        case CodeScript: write_o_code_token(in); break;
        case CodeFile: write_p_code_token(in); break;
        case CodeVideo: write_video_token(in); break;
        case CodeRepeat: expand_repeat_code(in); break;
        case ByteSubstitute:
            put(code);
            copy_trailer(in);
            break;
        default:
            if (const char* token = code_token(code))
                put_text(token);
            else
                put(code);
            break;
        }
    });
}
