// The fast part of the oAnsi readers' loops, shared by the ANSI translation
// (-o, -d) and the OECC writer (-e), which differ only in what they write
// for a colour code and for the other video codes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "oansi/codes.h"
#include "platform/bytes16.h"
#include "platform/stream.h"

// Copies the buffered plain bytes (plain[b] true; every byte from 32 up must
// be plain) and translates the ^V codes among them that need no more than
// the bytes at hand, while both buffers have room to spare; returns before
// any other byte, leaving it to the reader's loop.
//
// write_attribute(q, attribute) stores the translation of ^V ^A attribute at
// q, at most Room bytes, and returns its end. fixed[v] is the translation of
// ^V v as .length bytes of .text (0: none, left to the loop); the whole of
// .text, at most Room bytes, is stored and the length kept.
template <unsigned Room, typename Fixed, typename WriteAttribute>
inline void translate_plain_and_video_run(InputStream& in, const std::array<bool, 256>& plain,
                                          const std::array<Fixed, 256>& fixed,
                                          WriteAttribute write_attribute) {
    static_assert(sizeof(Fixed{}.text) <= Room);
    const unsigned char* p = in.next;
    const unsigned char* const end = in.end;
    unsigned char* q = StandardOutput.next;
    unsigned char* const room_end = StandardOutput.end;
    // 64 bytes at a time, the bytes below 32 among them marked at once; up
    // to 16 bytes are read past the 64, and at most Room stored for each byte.
    while (end - p >= 80 && room_end - q >= 64 * Room) {
        const unsigned char* const w = p;
        std::uint64_t control = mark_controls(w);
        unsigned at = 0;  // p - w
        bool done = false;
        while (at < 61) {  // a code of 3 bytes still lies within the 64
            at = copy_to_mark(w, control, at, q);
            if (at >= 61)
                break;  // the rest in a new window
            unsigned char byte = w[at];
            if (plain[byte]) {
                *q++ = byte;
                ++at;
                continue;
            }
            if (byte != CodeVideo) {
                done = true;
                break;
            }
            if (w[at + 1] == VideoAttribute) {
                q = write_attribute(q, w[at + 2]);
                at += 3;
                continue;
            }
            const Fixed& text = fixed[w[at + 1]];
            if (text.length == 0) {
                done = true;  // a cursor position, or no video code
                break;
            }
            std::memcpy(q, text.text, sizeof text.text);
            q += text.length;
            at += 2;
        }
        p = w + at;
        if (done)
            break;
    }
    StandardOutput.next = q;
    in.next = p;
}
