// The fast path of the Ansi reader: plain bytes and remembered sequences,
// 64 bytes of the input at a time.
#pragma once

#include "ansi_to_oansi/colour_state.h"
#include "ansi_to_oansi/fast/replay.h"
#include "ansi_to_oansi/text_bytes.h"
#include "platform/stream.h"

// Copies the buffered runs of text (through the text of the mode, a lone
// ESC with the byte after it, and a ^Z that begins no trailer as its
// character), replays the sequences that the cache remembers and
// translates and remembers the new ones it can hold, and returns at any
// other byte (a 0, a lone ESC before a byte below 32, a ^Z that may begin a
// trailer, a sequence that the cache cannot hold) or near the end of the
// input buffer, leaving it to the reader's loop.
//
// What it writes, and the state it leaves, must be exactly what the
// reader's loop (ansi_loop.h) with the plain translation
// (control_sequence.cpp) would write and leave for the same bytes, messages
// included: the tests and the fuzz targets hold it against a copy of the
// first plain reader.
void copy_plain_and_remembered(InputStream& in, const TextOfMode& text, ColourState& colour, ReplayCache& cache);
