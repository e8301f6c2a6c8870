// The lines that zorve-batch says of one source, made where the source is
// converted and shown by the batch in the order of the tree. They are
// written through standard output, pointed at a record of fixed size, so
// that the scan's findings and the batch's own lines are made alike.
#pragma once

#include <cstddef>

#include "platform/stream.h"

// Room for the lines of one source: a name of the longest and some forty
// lines of findings, or more of shorter ones. Lines beyond it are left out.
constexpr std::size_t ResultRoom = 1 << 15;

struct ResultText {
    char text[ResultRoom];
    std::size_t size = 0;
    bool cut = false;  // lines were left out for want of room
};

// Points standard output at the text, emptied first; what is written
// there until the next call of one of these is kept in it.
void write_to_result(ResultText& result);

// Points standard output back at nothing, after what was written has gone
// where it was pointed.
void stop_writing_output();

// Appends the bytes, as far as they fit.
void append_result(ResultText& result, const char* bytes, std::size_t size);
