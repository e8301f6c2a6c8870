// The text of an OECC source that the compiler copies as it is, and the
// copy of a run of it straight from the input buffer into the output
// buffer, as the readers of the byte path copy their plain bytes.
#pragma once

#include <cstddef>

#include "byte_path/plain_bytes.h"
#include "platform/stream.h"

// The bytes the compiler acts on, all below 32 but the bracket that may
// open a token.
constexpr unsigned char TokenOpening = '[';
constexpr unsigned char TokenClosing = ']';

// text[b]: the byte b is copied as it is.
using SourceText = PlainBytes;

template <std::size_t N>
constexpr SourceText text_bytes_except(const unsigned char (&acted_on)[N]) {
    SourceText text{};
    text.fill(true);
    for (unsigned char b : acted_on)
        text[b] = false;
    return text;
}

// Whether the copy below may take sixteen bytes at a time while none of
// them is below 32 or an opening bracket: no other byte from 32 up is acted
// on. (plain_bytes_except allows none.)
constexpr bool acts_only_below_32_and_on_brackets(const SourceText& text) {
    for (unsigned b = 32; b < 256; ++b)
        if (!text[b] && b != TokenOpening)
            return false;
    return true;
}

// Copies the run of buffered input bytes b for which text[b] is true, as
// the readers copy their plain bytes, and stops before the first other byte
// or when the input buffer is empty.
inline void copy_source_text(InputStream& in, OutputStream& out, const SourceText& text) {
    copy_plain_bytes<TokenOpening>(in, out, text);
}
