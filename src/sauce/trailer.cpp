#include "sauce/trailer.h"

#include <cstring>

#include "oansi/codes.h"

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

// Takes the record's bytes into the trailer, each to take(b) too; false
// when the input (or, not waiting, the buffer) ends first.
template <typename Take>
bool take_record(InputStream& in, bool waiting, Trailer& trailer, Take take) {
    return take_bytes(in, RecordSize, waiting, [&](unsigned char b) {
        trailer.record[trailer.record_size++] = b;
        take(b);
    });
}

// Where the input ends at the start of a comment line and the trailer found
// from the end is a record alone, its comment count did not lead back to
// this block (it counts other lines than the block holds): the record is
// that one, and the reading goes on into it.
bool goes_on_in_record_tail(InputStream& in) {
    return input_tail_size(in) == RecordSize && read_input_tail(in);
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
            if (size == 0 && waiting && goes_on_in_record_tail(in))
                size = bytes_ahead(in, RecordIdSize, waiting);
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
    trailer.end = take_record(in, waiting, trailer, take) ? TrailerEnd::Record : short_end;
}

template <typename Take>
void read_whole_trailer(InputStream& in, TrailerStart start, Trailer& trailer, Take take) {
    if (start == TrailerStart::Record || start == TrailerStart::Comments)
        read_trailer_body(in, start, true, trailer, take);
}

// The trailer found from the end, read by its size: the comment block that
// the record's count names, then the record.
template <typename Take>
bool read_tail(InputStream& in, Trailer& trailer, Take take) {
    std::uint64_t size = input_tail_size(in);
    if (!read_input_tail(in))
        return false;
    trailer = Trailer{};
    trailer.marked = byte_before_tail(in) == ByteSubstitute;
    if (size > RecordSize) {
        trailer.comment_lines = static_cast<unsigned>((size - RecordSize - CommentIdSize) / CommentLineSize);
        if (!take_bytes(in, static_cast<std::size_t>(size - RecordSize), true, take))
            return true;  // the file shrank meanwhile: cut
    }
    trailer.end = take_record(in, true, trailer, take) ? TrailerEnd::Record : TrailerEnd::Cut;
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

void skip_trailer(InputStream& in, TrailerStart start) {
    Trailer trailer;
    read_whole_trailer(in, start, trailer, [](unsigned char) {});
}

void copy_trailer(InputStream& in, TrailerStart start) {
    Trailer trailer;
    read_whole_trailer(in, start, trailer, [](unsigned char b) { put(b); });
}

void read_trailer(InputStream& in, TrailerStart start, Trailer& trailer) {
    trailer = Trailer{};
    read_whole_trailer(in, start, trailer, [](unsigned char) {});
}

void read_buffered_trailer(InputStream& in, TrailerStart start, Trailer& trailer) {
    read_trailer_body(in, start, false, trailer, [](unsigned char) {});
}

std::size_t trailer_tail_size(const unsigned char* last, std::size_t size) {
    if (size < RecordSize)
        return 0;
    const unsigned char* record = last + size - RecordSize;
    if (std::memcmp(record, RecordId, RecordIdSize) != 0)
        return 0;
    std::size_t block = CommentIdSize + std::size_t{record[RecordCommentCountAt]} * CommentLineSize;
    if (record[RecordCommentCountAt] != 0 && size - RecordSize >= block &&
        std::memcmp(record - block, CommentId, CommentIdSize) == 0)
        return RecordSize + block;
    return RecordSize;
}

bool read_trailer_tail(InputStream& in, Trailer& trailer) {
    return read_tail(in, trailer, [](unsigned char) {});
}

void copy_trailer_tail(InputStream& in) {
    Trailer trailer;
    read_tail(in, trailer, [](unsigned char b) { put(b); });
}
