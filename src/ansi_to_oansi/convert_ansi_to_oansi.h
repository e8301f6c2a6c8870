// Modes -t and -a: Ansi text in, oAnsi out. The one entry point of the Ansi
// reader, where its plain definition (ansi_loop.h, control_sequence.h) and
// its fast path (fast/) meet.
#pragma once

#include "ansi_to_oansi/colour_state.h"
#include "ansi_to_oansi/fast/replay.h"
#include "byte_path/next_code.h"
#include "platform/stream.h"

// What the Ansi reader keeps from one sequence to the next for the whole
// run: the colour state and the replay cache. A record with static storage
// starts reset.
struct AnsiReaderState {
    ColourState colour;
    ReplayCache replay;
};

// Back to the start of a run: black on black, no sequence remembered.
void reset_ansi_reader(AnsiReaderState& state);

// guarded: mode -a, in which the board's control bytes in the text are
// guarded or blanked; else (-t) they are copied. A SAUCE trailer, and an
// end-of-file mark, are skipped. Stops at a 0 byte outside a sequence or at
// the end.
ReaderStop convert_ansi_to_oansi(InputStream& in, bool guarded, AnsiReaderState& state);
