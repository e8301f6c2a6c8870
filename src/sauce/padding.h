// What follows a 0 byte that ended a conversion, read without converting
// it. 0 bytes, and SAUCE trailers whole, are padding: no picture is lost
// by them. Any other byte is art that the conversion left out.
#pragma once

#include <cstdint>

#include "oansi/codes.h"
#include "platform/stream.h"
#include "sauce/trailer.h"

// Reads through the padding from the byte after the 0 and returns true at
// the first byte of art, left unread; false at the end of the input. With
// waiting false only the bytes already buffered are looked at, and false is
// returned when they run out before a byte of art. on_trailer(offset,
// trailer) is called for each trailer read, also one that the input cuts
// short, with the offset of its ^Z.
template <typename OnTrailer>
bool art_after_padding(InputStream& in, bool waiting, OnTrailer on_trailer) {
    for (;;) {
        std::size_t size = waiting ? look_ahead(in, 1 + RecordIdSize) : buffered(in);
        if (size == 0)
            return false;
        const unsigned char* p = input_at(in);
        if (p[0] == 0) {
            consume_input(in, 1);
            continue;
        }
        if (p[0] != ByteSubstitute)
            return true;
        TrailerStart start = trailer_start(p + 1, size - 1);
        if (start == TrailerStart::None || (start == TrailerStart::Undecided && waiting))
            return true;  // a ^Z that is data
        if (start == TrailerStart::Undecided)
            return false;
        std::uint64_t offset = input_offset(in);
        get(in);
        Trailer trailer;
        if (waiting)
            read_trailer(in, trailer);
        else
            read_buffered_trailer(in, start, trailer);
        if (trailer.end == TrailerEnd::Unknown)
            return false;
        on_trailer(offset, trailer);
    }
}
