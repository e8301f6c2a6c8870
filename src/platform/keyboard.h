// Key and line reads from standard input.
#pragma once

#include "platform/stream.h"

// Where the keys come from, set by the frame before the converter runs.
struct KeyboardSettings {
    // Standard input is also the converted input (-d without a file): a key
    // is the next byte of that buffered stream.
    bool shares_input = true;
    // Each key read waits for one key press (-d at a terminal): see
    // begin_key_press in platform/terminal.h.
    bool key_presses = false;
};
extern KeyboardSettings Keyboard;

// Reads one byte from the system for the keyboard; see read_keyboard_byte.
int wait_for_keyboard_byte();

// Reads one byte of standard input (EndOfInput at its end). A keyboard that
// is not the converted input is read one byte per system read, never
// ahead, so that what a command, the next reader or the program after the
// run reads of standard input is still there. A read that has to wait
// flushes standard output first, so that everything written so far is
// visible while it waits; a key already buffered, or the end already seen,
// needs no flush.
inline int read_keyboard_byte() {
    if (buffered(StandardInput) != 0) [[likely]]
        return get(StandardInput);
    return wait_for_keyboard_byte();
}
