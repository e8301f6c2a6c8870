// The Ansi reader's loop, the plain definition of modes -t and -a: a byte
// at a time, text through the table of the mode, a ^Z that begins a SAUCE
// trailer skipped with it (so is one that ends a sequence or follows a lone
// ESC, after them), an end-of-file mark dropped, and each control sequence
// parsed and acted on.
#pragma once

#include "ansi_to_oansi/colour_state.h"
#include "ansi_to_oansi/control_sequence.h"
#include "ansi_to_oansi/text_bytes.h"
#include "byte_path/fixed_text.h"
#include "byte_path/next_code.h"
#include "oansi/codes.h"
#include "platform/stream.h"
#include "sauce/substitute.h"
#include "sauce/trailer.h"

inline void write_text_byte(const TextByte& text) {
    unsigned char* q = reserve_output(StandardOutput, StoredSize<3>);
    commit_output(StandardOutput, store_fixed_text(q, text));
}

// Reads the input to a 0 byte outside a sequence or to its end.
// fast_run(in, text) is run at the head of the loop (next_code): it may
// translate as much of the buffered input as it likes, and must write and
// leave the colour state as the loop would for the same bytes.
template <typename FastRun>
ReaderStop read_ansi(InputStream& in, const TextOfMode& text, ColourState& colour, FastRun fast_run) {
    auto head = [&](InputStream& in, const PlainBytes&) { fast_run(in, text); };
    for (;;) {
        int byte = next_code(in, text.plain, head);
        if (byte <= 0)
            return stop_after(in, byte);
        if (byte == ByteSubstitute) {
            // The trailer is no part of the screen; reading goes on after it.
            SubstituteRun run = read_substitute_run(in);
            for (std::uint64_t i = 0; run.characters && i < run.length; ++i)
                write_text_byte(text.substitute);
            skip_trailer(in, run.trailer);
            continue;
        }
        if (byte != ByteEscape) {
            write_text_byte(text.texts[byte]);
            continue;
        }
        int next = get(in);
        if (next == EndOfInput) {
            put(ByteEscape);
        } else if (next == '[') {
            translate_control_sequence(in, colour);
        } else {
            write_lone_escape(static_cast<unsigned char>(next));
            if (next == ByteSubstitute)
                skip_trailer(in, trailer_after_substitute(in));
        }
    }
}
