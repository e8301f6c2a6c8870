// Key and line reads from standard input.
#pragma once

#include "platform/stream.h"

// Flushes standard output, so that everything written so far is visible,
// then reads one byte of standard input (EndOfInput at its end).
inline int read_keyboard_byte() {
    flush_output(StandardOutput);
    return get(StandardInput);
}
