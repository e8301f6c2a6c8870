// The fast part of the compiler's loop: from the bytes at hand in the input
// buffer, the text copied and the tokens among it compiled, as the plain
// loop does one byte at a time (compile_oecc.cpp). It takes only text and
// a token's word after a single bracket; at any other byte, a line end, a
// code, a doubled bracket, a word that is no token or a byte that text
// leaves to the plain loop, it returns and leaves that byte there.
#pragma once

#include <cstddef>

#include "byte_path/bytes16.h"
#include "compile/source_text.h"
#include "compile/token_lookup.h"
#include "platform/stream.h"

namespace token_run_detail {

// What is looked at from a byte: sixteen bytes of text, and at the last of
// them a bracket, its word read whole (find_token's reach), and a [blink]
// after its closing bracket.
constexpr std::ptrdiff_t TokenReach = 1 + TokenWordReach + BlinkTokenSize;
static_assert(MaxTokenWord + 2 + BlinkTokenSize <= TokenReach);
constexpr std::ptrdiff_t Reach = 15 + TokenReach;

// What is stored from a byte: sixteen bytes of text, and at the last of
// them a code.
constexpr std::ptrdiff_t Room = 15 + sizeof(TokenWord::code);
static_assert(Room >= 16);

// The bytes from w up to the first that no token's word has, at most 32:
// is_token_word_byte, sixteen bytes at a time.
inline unsigned word_size_at(const unsigned char* w) {
    for (unsigned at = 0; at < 32; at += 16) {
        const Bytes16 bytes = load16(w + at);
        const Bytes16 letter = bytes - static_cast<unsigned char>('a');
        const unsigned n = first_marked((letter > 25) & (bytes != ' '));
        if (n < 16)
            return at + n;
    }
    return 32;
}

}  // namespace token_run_detail

// Watching: it also stops at the leads of UTF-8 (Utf8Leads), which text
// then leaves to the plain loop.
template <bool Watching = false>
inline void copy_text_and_tokens(InputStream& in, const SourceText& text) {
    using namespace token_run_detail;
    const unsigned char* const start = input_at(in);
    const unsigned char* p = start;
    const unsigned char* const end = input_end(in);
    unsigned char* q = reserve_output(StandardOutput, 0);
    unsigned char* room_end = output_end(StandardOutput);
    while (end - p >= Reach) {
        if (room_end - q < Room) [[unlikely]] {
            commit_output(StandardOutput, q);
            flush_output(StandardOutput);
            q = reserve_output(StandardOutput, Room);
            room_end = output_end(StandardOutput);
        }
        const Bytes16 bytes = load16(p);
        store16(q, bytes);
        Marks16 stops = (bytes < 32) | (bytes == TokenOpening);
        if constexpr (Watching)
            stops |= mark_utf8_leads(bytes);
        const unsigned n = first_marked(stops);
        p += n;
        q += n;
        if (n == 16)
            continue;
        const unsigned char b = *p;
        if (b != TokenOpening) {
            if (!text[b])
                break;
            *q++ = *p++;
            continue;
        }
        const unsigned char* const word = p + 1;
        const unsigned size = word_size_at(word);
        if (word[size] != TokenClosing)
            break;
        const TokenWord* token = find_token(word, size);
        if (token == nullptr)
            break;
        p = word + size + 1;
        const bool blinks = token->is_colour && is_blink_token(p);
        if (blinks)
            p += BlinkTokenSize;
        q = store_token_code(q, *token, blinks);
    }
    commit_output(StandardOutput, q);
    consume_input(in, static_cast<std::size_t>(p - start));
}
