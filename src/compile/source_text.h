// The text of an OECC source that the compiler copies as it is, and the
// copy of a run of it straight from the input buffer into the output
// buffer, as the readers of the byte path copy their plain bytes.
#pragma once

#include <cstddef>
#include <span>

#include "byte_path/bytes16.h"
#include "byte_path/plain_bytes.h"
#include "platform/pc_glyphs.h"
#include "platform/stream.h"

// The bytes the compiler acts on, all below 32 but the bracket that may
// open a token.
constexpr unsigned char TokenOpening = '[';
constexpr unsigned char TokenClosing = ']';

// text[b]: the byte b is copied as it is (made by all_bytes_but, as the
// readers' tables are).
using SourceText = PlainBytes;

// Whether the copy below, and the fast run (token_run.h) stopping also at
// the bytes of `also`, may take sixteen bytes at a time while none of them
// is below 32, an opening bracket or one of `also`: no other byte from 32
// up is acted on. (plain_bytes_except allows none.)
constexpr bool acts_only_below_32_and_on_brackets(const SourceText& text, std::span<const unsigned char> also = {}) {
    for (unsigned b = 32; b < 256; ++b) {
        bool listed = b == TokenOpening;
        for (unsigned char a : also)
            listed = listed || a == b;
        if (!text[b] && !listed)
            return false;
    }
    return true;
}

// The first bytes of the UTF-8 forms that a source read as PC bytes holds
// when it was written in a UTF-8 editor: of accented letters and signs
// (U+0080 to U+00FF) and of lines, blocks, arrows and symbols (U+2000 to
// U+2FFF). As PC bytes they are ┬, ├ and Γ, which PC text seldom puts
// before what follows them there.
constexpr unsigned char Utf8Leads[] = {0xC2, 0xC3, 0xE2};

inline Marks16 mark_utf8_leads(const Bytes16& bytes) {
    static_assert(Utf8Leads[0] == 0xC2 && Utf8Leads[1] == 0xC3 && Utf8Leads[2] == 0xE2 && sizeof Utf8Leads == 3);
    return ((bytes | 1) == 0xC3) | (bytes == 0xE2);
}

// Whether the bytes at p (`size` of them at hand), which begin with one of
// the leads, are plainly UTF-8 for a character that the PC has: three
// bytes from 0xE2, or two whose second is none of the PC's shades and
// lines (0xB0 to 0xBF), which art draws after ┬ and ├.
constexpr bool plainly_utf8(const unsigned char* p, std::size_t size) {
    const Utf8Character c = utf8_character(p, size);
    if (!c.valid || pc_byte_drawn_as(c.c) < 0)
        return false;
    return c.length == 3 || p[1] < 0xB0;
}

// Copies the run of buffered input bytes b for which text[b] is true, as
// the readers copy their plain bytes, and stops before the first other byte
// or when the input buffer is empty.
inline void copy_source_text(InputStream& in, OutputStream& out, const SourceText& text) {
    copy_plain_bytes<TokenOpening>(in, out, text);
}
