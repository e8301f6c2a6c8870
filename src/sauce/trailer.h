// The SAUCE trailer that ends most art files: the byte ^Z, an optional
// comment block ("COMNT" and lines of 64 bytes), then a record of 128 bytes
// that begins "SAUCE00" (sauce_record.h). It describes the picture and is
// no part of it: the readers that show or convert a screen skip it, those
// that copy oAnsi as text copy it untouched, and none acts on its bytes.
//
// Where the end of the input is known, the trailer that ends it is found
// from the end: the last 128 bytes, when they begin "SAUCE00", are the
// record, and the comment block that its count names is before it when
// that block begins "COMNT"; with a ^Z before them or not (editors of today
// write none). The input stream ends before it (end_input_before_trailer).
// Elsewhere a trailer begins at a ^Z followed by "SAUCE00" or "COMNT"
// (substitute.h), and its comment lines are read up to one that begins
// "SAUCE00".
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

// Where in the record its count of comment lines is.
constexpr std::size_t RecordCommentCountAt = 104;

// What the bytes after a ^Z begin.
enum class TrailerStart : unsigned char {
    None,       // no trailer: the ^Z is data
    Record,     // "SAUCE00": the record itself
    Comments,   // "COMNT": a comment block, then the record
    Undecided,  // too few bytes to tell
};

// What the `size` bytes at p, those right after a ^Z, begin.
TrailerStart trailer_start(const unsigned char* p, std::size_t size);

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
    bool marked = true;  // a ^Z before it; found from the end, it may lack one
    unsigned comment_lines = 0;
    std::size_t record_size = 0;  // bytes of the record read, RecordSize when whole
    unsigned char record[RecordSize] = {};
};

// The body of a trailer (all of it after its ^Z) that begins as `start`
// says, after a ^Z just read that the rule of substitute.h found to begin
// it: read up to its end, or to the end of the input. For None nothing is
// read. To find the record among the comment lines, looks at 7 bytes at
// the start of each, waiting for them only until they are there or the
// input ends; where the input ends at the start of a line before a trailer
// found from the end that is a record alone, the record is that one.
void skip_trailer(InputStream& in, TrailerStart start);  // writes nothing
void copy_trailer(InputStream& in, TrailerStart start);  // writes each of its bytes to standard output
void read_trailer(InputStream& in, TrailerStart start, Trailer& trailer);

// The same from the bytes already buffered alone: never waits, and ends
// Unknown when they run out before the trailer's end.
void read_buffered_trailer(InputStream& in, TrailerStart start, Trailer& trailer);

// The trailer found from the end, as a tail of the input stream
// (platform/stream.h): how many of the last `size` bytes of the input it
// holds, 0 where they end in none. The ^Z before it, where there is one, is
// left to the input.
std::size_t trailer_tail_size(const unsigned char* last, std::size_t size);

// The most bytes that trailer_tail_size looks at: the longest trailer, and
// the byte before it.
constexpr std::size_t TrailerTailReach = 1 + CommentIdSize + MaxCommentLines * CommentLineSize + RecordSize;
static_assert(TrailerTailReach <= HoldBackRoom - 32);

// Whether a pipe's last bytes are held back until its end is read, so that
// the trailer found from its end is known (for the converters), or handed
// out as they arrive (for the readers that show a screen to a person, and
// read the keyboard: a pipe has no such trailer there).
enum class TrailerWait : bool { ShowAtOnce, HoldBack };

// From the next byte on, the input ends before the trailer found from its
// end, where its end is known (platform/stream.h).
inline void end_input_before_trailer(InputStream& in, TrailerWait wait = TrailerWait::HoldBack) {
    end_input_before_tail(in, trailer_tail_size, TrailerTailReach, wait == TrailerWait::HoldBack);
}

// At the end of the input: the trailer found from the end, when the input
// has one that is not read yet, read by its own count of comment lines
// (true); else false, and nothing read.
bool read_trailer_tail(InputStream& in, Trailer& trailer);

// The same, its bytes copied to standard output.
void copy_trailer_tail(InputStream& in);
