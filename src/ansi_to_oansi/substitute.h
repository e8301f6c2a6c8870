// A ^Z where a new character or sequence is expected: the first byte of a
// SAUCE trailer, which the reader skips, or else a character of the text.
// Which of the two it is, is decided here alone, for the reader's loop and
// its fast path.
#pragma once

#include <cstddef>

#include "sauce/trailer.h"

// How many of the bytes after the ^Z the decision looks at.
constexpr std::size_t TrailerDecisionBytes = RecordIdSize;

// Whether a trailer begins at a ^Z followed by the `size` bytes at p:
// TrailerDecisionBytes of them, fewer only where the input ends first. Most
// bytes after a ^Z in art are text, which the first of them already tells.
inline bool trailer_follows(const unsigned char* p, std::size_t size) {
    if (size == 0 ||
        (p[0] != static_cast<unsigned char>(RecordId[0]) && p[0] != static_cast<unsigned char>(CommentId[0])))
        return false;
    TrailerStart start = trailer_start(p, size);
    return start == TrailerStart::Record || start == TrailerStart::Comments;
}
