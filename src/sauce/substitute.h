// A ^Z where a new character or code is expected, told by the bytes after
// it: the first byte of a SAUCE trailer (trailer.h); the end-of-file mark
// that DOS editors wrote, a ^Z with nothing after it but a trailer or the
// end of the input (more ^Z bytes among them); or else a character of the
// text. This is the one rule, asked by every reader and its fast path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "oansi/codes.h"
#include "platform/stream.h"
#include "sauce/trailer.h"

enum class SubstituteIs : unsigned char {
    Character,
    TrailerStart,   // "SAUCE00" or "COMNT" follows
    EndOfFileMark,  // the end of the input follows
    LikeTheNext,    // another ^Z follows: a character where that one is one, else a mark
};

// How many of the bytes after the ^Z the rule looks at.
constexpr std::size_t SubstituteDecisionBytes = RecordIdSize;

// What a ^Z is, by the `size` bytes at p right after it:
// SubstituteDecisionBytes of them, fewer only where the input ends first.
// Most bytes after a ^Z in art are text, which the first of them tells.
inline SubstituteIs substitute_is(const unsigned char* p, std::size_t size) {
    if (size == 0)
        return SubstituteIs::EndOfFileMark;
    if (p[0] == ByteSubstitute)
        return SubstituteIs::LikeTheNext;
    if (p[0] != static_cast<unsigned char>(RecordId[0]) && p[0] != static_cast<unsigned char>(CommentId[0]))
        return SubstituteIs::Character;
    TrailerStart start = trailer_start(p, size);
    return start == TrailerStart::Record || start == TrailerStart::Comments ? SubstituteIs::TrailerStart
                                                                            : SubstituteIs::Character;
}

// A run of ^Z bytes as read: how many, whether they are characters (all of
// them are, or none where they end in a trailer or the end: end-of-file
// marks, but for the last before a trailer, which begins it), and how the
// trailer after them begins (None where there is none).
struct SubstituteRun {
    std::uint64_t length;
    bool characters;
    TrailerStart trailer;
};

// At a ^Z just read where a new character or code is expected: reads the
// ^Z bytes right after it, and tells what they are; the trailer's body
// after them is left unread.
SubstituteRun read_substitute_run(InputStream& in);

// At a ^Z just read: how a trailer after it begins, looked at and not read;
// None where none does. For the readers that copy every ^Z as it is, and
// for a ^Z that ends an Ansi sequence or follows a lone ESC.
TrailerStart trailer_after_substitute(InputStream& in);

// For the readers that show a screen (-d, -r), at a ^Z just read: the run
// it begins, each ^Z of it written as it is where they are characters, and
// the trailer after it skipped.
void show_substitute_run(InputStream& in);
