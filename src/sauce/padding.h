// What follows a 0 byte that ended a conversion, read without converting
// it. 0 bytes, SAUCE trailers whole and end-of-file marks (substitute.h) are
// padding: no picture is lost by them. Any other byte is art that the
// conversion left out.
#pragma once

#include <cstdint>

#include "oansi/codes.h"
#include "platform/stream.h"
#include "sauce/substitute.h"
#include "sauce/trailer.h"

// Reads through the padding from the byte after the 0 and returns true at
// art: the first byte of it left unread, or, where the art begins with ^Z
// bytes that are characters, those read and the next left unread
// (*art_start, where given, is the offset where the art begins); false at
// the end of the input. With waiting false only the bytes already buffered
// are looked at, and false is returned when they run out before art is
// found. on_trailer(offset, trailer) is called for each trailer read, also
// one that the input cuts short, with the offset of its ^Z.
template <typename OnTrailer>
bool art_after_padding(InputStream& in, bool waiting, OnTrailer on_trailer, std::uint64_t* art_start = nullptr) {
    std::uint64_t run_start = 0;  // of the ^Z bytes met last, one after the other
    bool in_run = false;
    for (;;) {
        std::size_t size = waiting ? look_ahead(in, 1 + SubstituteDecisionBytes) : buffered(in);
        if (size == 0)
            return false;
        const unsigned char* p = input_at(in);
        if (!in_run)
            run_start = input_offset(in);
        if (p[0] == 0) {
            consume_input(in, 1);
            continue;
        }
        if (art_start != nullptr)
            *art_start = run_start;
        if (p[0] != ByteSubstitute)
            return true;
        // Not waiting, too few bytes to tell are no art yet.
        if (!waiting && size < 1 + SubstituteDecisionBytes && trailer_start(p + 1, size - 1) != TrailerStart::None)
            return false;
        SubstituteIs is = substitute_is(p + 1, size - 1);
        if (is == SubstituteIs::Character)
            return true;  // a ^Z that is data, and those before it
        std::uint64_t offset = input_offset(in);
        TrailerStart start = trailer_start(p + 1, size - 1);
        consume_input(in, 1);
        in_run = is == SubstituteIs::LikeTheNext;
        if (is != SubstituteIs::TrailerStart)
            continue;  // an end-of-file mark, or one of a run
        Trailer trailer;
        if (waiting)
            read_trailer(in, start, trailer);
        else
            read_buffered_trailer(in, start, trailer);
        if (trailer.end == TrailerEnd::Unknown)
            return false;
        on_trailer(offset, trailer);
    }
}
