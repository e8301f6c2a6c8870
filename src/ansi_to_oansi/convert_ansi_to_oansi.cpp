#include "ansi_to_oansi/convert_ansi_to_oansi.h"

#include "ansi_to_oansi/ansi_loop.h"
#include "ansi_to_oansi/fast/window_loop.h"
#include "ansi_to_oansi/text_bytes.h"

void reset_ansi_reader(AnsiReaderState& state) {
    state.colour = ColourState{};
    reset_replay_cache(state.replay);
}

ReaderStop convert_ansi_to_oansi(InputStream& in, bool guarded, AnsiReaderState& state) {
    // The one shortcut, at the head of the loop: runs of text and the
    // sequences met before, 64 bytes at a time.
    return read_ansi(in, text_of_mode(guarded), state.colour, [&](InputStream& in, const TextOfMode& text) {
        copy_plain_and_remembered(in, text, state.colour, state.replay);
    });
}
