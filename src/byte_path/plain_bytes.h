// A reader's plain bytes, those it copies unchanged, and the copy of a run
// of them straight from the input buffer into the output buffer.
#pragma once

#include <array>
#include <type_traits>

#include "byte_path/bytes16.h"
#include "platform/stream.h"

// plain[b]: the byte b is copied as it is.
using PlainBytes = std::array<bool, 256>;

// Every byte but those acted on: a list of bytes, or a table of 256 flags.
template <typename ActedOn>
constexpr PlainBytes all_bytes_but(const ActedOn& acted_on) {
    PlainBytes plain{};
    plain.fill(true);
    if constexpr (std::is_same_v<ActedOn, std::array<bool, 256>>) {
        for (unsigned b = 0; b < 256; ++b)
            plain[b] = !acted_on[b];
    } else {
        for (unsigned char c : acted_on)
            plain[c] = false;
    }
    return plain;
}

namespace plain_bytes_detail {

constexpr bool keeps_text_plain(const PlainBytes& plain) {
    for (unsigned b = 32; b < 256; ++b)
        if (!plain[b])
            return false;
    return true;
}

}  // namespace plain_bytes_detail

// The table of a reader's plain bytes: every byte but those it acts on (0
// and its codes). Every table of plain bytes is made here, and none may act
// on a byte from 32 up: the copies below take sixteen bytes at a time while
// none of them is below 32.
template <const auto& ActedOn>
constexpr PlainBytes plain_bytes_except() {
    constexpr PlainBytes plain = all_bytes_but(ActedOn);
    static_assert(plain_bytes_detail::keeps_text_plain(plain),
                  "a reader acts on a byte from 32 up, which the byte path copies as text");
    return plain;
}

// Copies the run of buffered input bytes b for which plain[b] is true,
// straight from the input buffer into the output buffer, and stops before
// the first other byte or when the input buffer is empty. Sixteen bytes at a
// time are copied while none of them is below 32, nor AlsoActedOn, the one
// byte from 32 up that a reader of text may act on (the opening bracket of
// an OECC token); -1 for none. The positions live in locals while copying:
// a byte stored through the stream's own pointer could otherwise be the
// compiler's reason to reload every pointer after every byte.
template <int AlsoActedOn = -1>
inline void copy_plain_bytes(InputStream& in, OutputStream& out, const PlainBytes& plain) {
    const unsigned char* const start = input_at(in);
    const unsigned char* p = start;
    const unsigned char* const end = input_end(in);
    unsigned char* q = reserve_output(out, 0);
    unsigned char* const room_end = output_end(out);
    for (;;) {
        if (end - p >= 16 && room_end - q >= 16) {
            // All sixteen are stored; only those before the first control
            // byte count.
            Bytes16 bytes = load16(p);
            store16(q, bytes);
            Marks16 stops = bytes < 32;
            if constexpr (AlsoActedOn >= 32)
                stops |= bytes == static_cast<unsigned char>(AlsoActedOn);
            unsigned n = first_marked(stops);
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
        if (!plain[*p])
            break;
        *q++ = *p++;
    }
    commit_output(out, q);
    consume_input(in, static_cast<std::size_t>(p - start));
}
