#include "oecc/convert_oansi_to_oecc.h"

#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"
#include "byte_path/next_code.h"
#include "byte_path/processor_copies.h"
#include "oansi/codes.h"
#include "oansi/video_code.h"
#include "oansi_to_ansi/ansi_translation.h"
#include "oecc/colour_token.h"
#include "oecc/token_spellings.h"
#include "oecc/token_writers.h"
#include "sauce/substitute.h"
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

// The most that a video code's token stores: a colour token.
constexpr unsigned VideoRoom = ColourTokenRoom;

constexpr auto VideoPairTokens = video_pair_texts<VideoTokens>();
static_assert(sizeof(VideoPairText) <= VideoRoom);

// Called right after ^V. A cursor position has no token: ^V ^H and its row
// and column bytes are copied. When the input ends inside the code, the
// bytes read so far are written.
void write_video_token(InputStream& in) {
    write_video_code<VideoRoom>(read_video_code(in), VideoTokens, write_colour_token_at, store_position_as_read);
}

// The fast part of the loop: copies the buffered plain bytes and writes the
// tokens of every code whose bytes are at hand (two like video codes in a
// row at once), through the same store functions as the loop's own code; a
// ^Y of more than 16 and any other byte are left to the loop.
//
// Built in copies for the processors (byte_path/processor_copies.h). GCC,
// left to itself, has both copies call one loop built for the plain
// processor; flatten builds the loop and its stores into each.
#if defined(__GNUC__) && !defined(__clang__)
#define LOOP_IN_EACH_COPY __attribute__((flatten))
#else
#define LOOP_IN_EACH_COPY
#endif

BYTE_PATH_BODY void copy_plain_and_tokens_in(InputStream& in, const PlainBytes& plain) {
    copy_plain_and_codes<VideoRoom>(in, plain, [](unsigned char*& q, const unsigned char* code) -> unsigned {
        if (is_attribute_code(code))
            return store_video_code(q, code, VideoTokens, write_colour_token_at, store_position_as_read);
        if (code[0] == CodeVideo) {
            if (unsigned taken = store_video_pair(q, code, VideoPairTokens))
                return taken;
            return store_video_code(q, code, VideoTokens, write_colour_token_at, store_position_as_read);
        }
        if (ArgumentCodes[code[0]] != NoArgument)
            return store_argument_token(q, code);
        if (code[0] == CodeRepeat) {
            if (code[2] > 16)
                return 0;
            q = store_repeat(q, code[1], code[2]);
            return 3;
        }
        if (const TokenText& token = CodeTokens[code[0]]; token.length != 0) {
            q = store_fixed_text(q, token);
            return 1;
        }
        return 0;
    });
}


BYTE_PATH_COPIES(void, copy_plain_and_tokens, copy_plain_and_tokens_in, LOOP_IN_EACH_COPY,
                 (InputStream & in, const PlainBytes& plain), (in, plain))

}  // namespace

ReaderStop convert_oansi_to_oecc(InputStream& in) {
    return read_codes(in, PlainByte, copy_plain_and_tokens, [&in](unsigned char code) {
        switch (code) {
        case CodeInformation: write_f_code_token(in); break;
        case CodeScript: write_o_code_token(in); break;
        case CodeFile: write_p_code_token(in); break;
        case CodeVideo: write_video_token(in); break;
        case CodeRepeat: expand_repeat_code(in); break;
        case ByteSubstitute:
            put(code);
            copy_trailer(in, trailer_after_substitute(in));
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
