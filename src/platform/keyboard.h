// Key and line reads from standard input.
#pragma once

#include "platform/stream.h"

// Reads one byte of standard input (EndOfInput at its end). When the read
// has to wait for the system, standard output is flushed first, so that
// everything written so far is visible while it waits; a key already
// buffered, or the end already seen, needs no flush.
inline int read_keyboard_byte() {
    if (StandardInput.next == StandardInput.end && !StandardInput.ended)
        flush_output(StandardOutput);
    return get(StandardInput);
}
