// The text of an OECC source that the compiler copies as it is, and the
// copy of a run of it straight from the input buffer into the output
// buffer, as the readers of the byte path copy their plain bytes.
#pragma once

#include <array>

#include "byte_path/bytes16.h"
#include "platform/stream.h"

// The bytes the compiler acts on, all below 32 but the bracket that may
// open a token.
constexpr unsigned char TokenOpening = '[';
constexpr unsigned char TokenClosing = ']';

// text[b]: the byte b is copied as it is.
using SourceText = std::array<bool, 256>;

template <std::size_t N>
constexpr SourceText text_bytes_except(const unsigned char (&acted_on)[N]) {
    SourceText text{};
    text.fill(true);
    for (unsigned char b : acted_on)
        text[b] = false;
    return text;
}

// Whether the copy below may take sixteen bytes at a time while none of
// them is below 32 or an opening bracket: no other byte is acted on.
constexpr bool acts_only_below_32_and_on_brackets(const SourceText& text) {
    for (unsigned b = 32; b < 256; ++b)
        if (!text[b] && b != TokenOpening)
            return false;
    return true;
}

// Copies the run of buffered input bytes b for which text[b] is true and
// stops before the first other byte or when the input buffer is empty.
// Sixteen bytes at a time are copied while none of them is below 32 or an
// opening bracket.
inline void copy_source_text(InputStream& in, OutputStream& out, const SourceText& text) {
    const unsigned char* const start = input_at(in);
    const unsigned char* p = start;
    const unsigned char* const end = input_end(in);
    unsigned char* q = reserve_output(out, 0);
    unsigned char* const room_end = output_end(out);
    for (;;) {
        if (end - p >= 16 && room_end - q >= 16) {
            Bytes16 bytes = load16(p);
            store16(q, bytes);
            unsigned n = first_marked((bytes < 32) | (bytes == TokenOpening));
            p += n;
            q += n;
            if (n == 16)
                continue;
        } else if (p == end) {
            break;
        } else if (q == room_end) {
            commit_output(out, q);
            flush_output(out);
            q = reserve_output(out, 0);
            continue;
        }
        if (!text[*p])
            break;
        *q++ = *p++;
    }
    commit_output(out, q);
    consume_input(in, static_cast<std::size_t>(p - start));
}
