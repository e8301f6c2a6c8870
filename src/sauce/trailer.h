// The SAUCE trailer that ends most art files: the byte ^Z, an optional
// comment block ("COMNT" and lines of 64 bytes), then a record of 128 bytes
// that begins "SAUCE00" (sauce_record.h). It describes the picture and is
// no part of it: the readers that show or convert a screen skip it, those
// that copy oAnsi as text copy it untouched, and none acts on its bytes.
#pragma once

#include <cstddef>

#include "platform/stream.h"

constexpr char RecordId[] = "SAUCE00";
constexpr char CommentId[] = "COMNT";
constexpr std::size_t RecordIdSize = sizeof RecordId - 1;
constexpr std::size_t CommentIdSize = sizeof CommentId - 1;
constexpr std::size_t RecordSize = 128;
constexpr std::size_t CommentLineSize = 64;
constexpr unsigned MaxCommentLines = 255;

// What the bytes after a ^Z begin.
enum class TrailerStart : unsigned char {
    None,       // no trailer: the ^Z is data
    Record,     // "SAUCE00": the record itself
    Comments,   // "COMNT": a comment block, then the record
    Undecided,  // too few bytes to tell
};

// What the `size` bytes at p, those right after a ^Z, begin.
TrailerStart trailer_start(const unsigned char* p, std::size_t size);

// Whether the RecordIdSize bytes at p, right after a ^Z, begin a trailer:
// for a fast run that has them at hand. Most bytes after a ^Z in art are
// text, which the first of them already tells.
inline bool begins_trailer(const unsigned char* p) {
    if (p[0] != static_cast<unsigned char>(RecordId[0]) && p[0] != static_cast<unsigned char>(CommentId[0]))
        return false;
    return trailer_start(p, RecordIdSize) != TrailerStart::None;
}

// How a trailer ended.
enum class TrailerEnd : unsigned char {
    Record,           // after its record, read whole
    Cut,              // the input ended inside it
    TooManyComments,  // after 255 comment lines with no record behind them
    Unknown,          // read_buffered_trailer: the buffered bytes ran out first
};

// A trailer as read: how it ended, its comment lines, and its record as far
// as it was read.
struct Trailer {
    TrailerEnd end = TrailerEnd::Cut;
    unsigned comment_lines = 0;
    std::size_t record_size = 0;  // bytes of the record read, RecordSize when whole
    unsigned char record[RecordSize] = {};
};

// At a ^Z just read where a new character or code is expected: when a
// trailer begins with it, reads the trailer up to its end, or to the end of
// the input, and returns true; else reads nothing and returns false. To
// decide, looks at up to 7 bytes before reading them, waiting for them
// only until they are there or the input ends; so at the start of each
// comment line.
bool skip_trailer(InputStream& in);  // writes nothing
bool copy_trailer(InputStream& in);  // writes each of its bytes to standard output, the ^Z not
bool read_trailer(InputStream& in, Trailer& trailer);

// The same for a trailer that begins as `start` says (Record or Comments)
// after the ^Z just read, from the bytes already buffered alone: never
// waits, and ends Unknown when they run out before the trailer's end.
void read_buffered_trailer(InputStream& in, TrailerStart start, Trailer& trailer);
