// A source written in UTF-8, read as the PC bytes that its characters
// stand for: the stream that the compiler reads with -8, made from the
// text as it is read, in constant memory. Each character becomes the byte
// that the PC draws as it (platform/pc_glyphs.h), the mapping by which
// zorve-utf8 writes the bytes, so that its text compiles back to them;
// ASCII, its control bytes included, stays as it is. A character that the
// PC has not got, and bytes that are no UTF-8, are kept out and reported
// as mistakes at FILE:LINE:COLUMN, the column counted in characters (each
// byte that is no UTF-8 as one), where the compiler has read the bytes
// before them.
#pragma once

#include <cstdint>

#include "compile/compile_messages.h"
#include "platform/stream.h"

// The switch of zorve-compile and zorve-batch that reads sources so.
constexpr char Utf8Switch[] = "-8";

struct Utf8Source {
    InputStream* text = nullptr;  // the UTF-8 bytes
    const char* name = "";
    MessageSink messages;
    unsigned long long mistakes = 0;
    // Where the next character of the text stands.
    unsigned long long line = 1;
    std::uint64_t characters = 0;  // read so far, those kept out included
    std::uint64_t line_start = 0;  // the characters before its line's first
    std::uint64_t made = 0;        // PC bytes made so far
    // The columns kept out so far, and the last places where some were,
    // each place once: the compiler's own messages stand among the bytes
    // made, at most a bracketed word and its brackets behind the last of
    // them, and some may have been kept out before each of those bytes.
    std::uint64_t kept_out = 0;
    struct KeptOut {
        std::uint64_t at = 0;  // the PC bytes made before them
        std::uint64_t columns = 0;
    };
    static constexpr unsigned RecentPlaces = 40;
    KeptOut recent[RecentPlaces];
    unsigned next_recent = 0;
};

// Opens `pc` as the PC bytes of the UTF-8 text that `text` reads from
// where it stands; the messages name the source `name`.
void open_utf8_source(InputStream& pc, Utf8Source& source, InputStream& text, const char* name,
                      const MessageSink& messages);

// The columns kept out before the PC byte at `offset` of the bytes made.
std::uint64_t kept_out_up_to(const Utf8Source& source, std::uint64_t offset);
