#include "sauce/trailer.h"

#include <cstring>

namespace {

// Whether the `size` bytes at p agree with id as far as both go.
bool begins_as(const unsigned char* p, std::size_t size, const char* id, std::size_t id_size) {
    return size == 0 || std::memcmp(p, id, size < id_size ? size : id_size) == 0;
}

// The bytes that may be looked at from the next one: waiting, up to n of
// them, fewer only at the end of the input; else those buffered.
std::size_t bytes_ahead(InputStream& in, std::size_t n, bool waiting) {
    return waiting ? look_ahead(in, n) : buffered(in);
}

// Takes n bytes, each to take(b); false when the input (or, not waiting,
// the buffer) ends first.
template <typename Take>
bool take_bytes(InputStream& in, std::size_t n, bool waiting, Take take) {
    for (; n > 0; --n) {
        if (!waiting && buffered(in) == 0)
            return false;
        int b = get(in);
        if (b == EndOfInput)
            return false;
        take(static_cast<unsigned char>(b));
    }
    return true;
}

// The trailer after its ^Z, from the start that the bytes after it showed.
template <typename Take>
void read_trailer_body(InputStream& in, TrailerStart start, bool waiting, Trailer& trailer, Take take) {
    const TrailerEnd short_end = waiting ? TrailerEnd::Cut : TrailerEnd::Unknown;
    trailer = Trailer{};
    if (start == TrailerStart::Comments) {
        if (!take_bytes(in, CommentIdSize, waiting, take)) {
            trailer.end = short_end;
            return;
        }
        for (;;) {
            std::size_t size = bytes_ahead(in, RecordIdSize, waiting);
            TrailerStart line = trailer_start(input_at(in), size);
            if (line == TrailerStart::Record)
                break;
            if (line == TrailerStart::Undecided && !waiting) {
                trailer.end = TrailerEnd::Unknown;
                return;
            }
            if (trailer.comment_lines == MaxCommentLines) {
                trailer.end = TrailerEnd::TooManyComments;
                return;
            }
            if (!take_bytes(in, CommentLineSize, waiting, take)) {
                trailer.end = short_end;
                return;
            }
            ++trailer.comment_lines;
        }
    }
    bool whole = take_bytes(in, RecordSize, waiting, [&](unsigned char b) {
        trailer.record[trailer.record_size++] = b;
        take(b);
    });
    trailer.end = whole ? TrailerEnd::Record : short_end;
}

template <typename Take>
bool read_whole_trailer(InputStream& in, Trailer& trailer, Take take) {
    // The look-ahead may move the buffered bytes: the place is taken after it.
    std::size_t size = look_ahead(in, RecordIdSize);
    TrailerStart start = trailer_start(input_at(in), size);
    // Undecided only at the end of the input: the ^Z is data.
    if (start != TrailerStart::Record && start != TrailerStart::Comments)
        return false;
    read_trailer_body(in, start, true, trailer, take);
    return true;
}

}  // namespace

TrailerStart trailer_start(const unsigned char* p, std::size_t size) {
    if (size >= RecordIdSize && begins_as(p, size, RecordId, RecordIdSize))
        return TrailerStart::Record;
    if (size >= CommentIdSize && begins_as(p, size, CommentId, CommentIdSize))
        return TrailerStart::Comments;
    if (begins_as(p, size, RecordId, RecordIdSize) || begins_as(p, size, CommentId, CommentIdSize))
        return TrailerStart::Undecided;
    return TrailerStart::None;
}

bool skip_trailer(InputStream& in) {
    Trailer trailer;
    return read_whole_trailer(in, trailer, [](unsigned char) {});
}

bool copy_trailer(InputStream& in) {
    Trailer trailer;
    return read_whole_trailer(in, trailer, [](unsigned char b) { put(b); });
}

bool read_trailer(InputStream& in, Trailer& trailer) {
    return read_whole_trailer(in, trailer, [](unsigned char) {});
}

void read_buffered_trailer(InputStream& in, TrailerStart start, Trailer& trailer) {
    read_trailer_body(in, start, false, trailer, [](unsigned char) {});
}
