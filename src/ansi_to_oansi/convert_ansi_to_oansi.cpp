#include "ansi_to_oansi/convert_ansi_to_oansi.h"

#include "ansi_to_oansi/text_bytes.h"
#include "ansi_to_oansi/window_loop.h"
#include "byte_path/fixed_text.h"
#include "byte_path/next_code.h"
#include "byte_path/plain_bytes.h"
#include "oansi/codes.h"
#include "sauce/trailer.h"

namespace {

constexpr const PlainBytes& TranslatedPlain = UnchangedBytes<TranslatedText>;
constexpr const PlainBytes& GuardedPlain = UnchangedBytes<GuardedText>;

constexpr TextByte SubstituteTranslated = character_text(ByteSubstitute, false);
constexpr TextByte SubstituteGuarded = character_text(ByteSubstitute, true);

void write_text_byte(const TextByte& text) {
    unsigned char* q = reserve_output(StandardOutput, StoredSize<3>);
    commit_output(StandardOutput, store_fixed_text(q, text));
}

}  // namespace

void reset_ansi_reader(AnsiReaderState& state) {
    state.colour = ColourState{};
    reset_replay_cache(state.replay);
}

ReaderStop convert_ansi_to_oansi(InputStream& in, bool guarded, AnsiReaderState& state) {
    const TextBytes& texts = guarded ? GuardedText : TranslatedText;
    const PlainBytes& plain = guarded ? GuardedPlain : TranslatedPlain;
    const TextByte& substitute = guarded ? SubstituteGuarded : SubstituteTranslated;
    // The one shortcut, at the top of the loop: runs of text and the
    // sequences met before, 64 bytes at a time (window_loop.h).
    auto fast_path = [&](InputStream& in, const PlainBytes& plain) {
        copy_plain_and_remembered(in, plain, texts, substitute, state.colour, state.replay);
    };
    for (;;) {
        int byte = next_code(in, plain, fast_path);
        if (byte <= 0)
            return stop_after(in, byte);
        if (byte == ByteSubstitute) {
            // The trailer is no part of the screen; reading goes on after it.
            if (!skip_trailer(in))
                write_text_byte(substitute);
            continue;
        }
        if (byte != ByteEscape) {
            write_text_byte(texts[byte]);
            continue;
        }
        int next = get(in);
        if (next == EndOfInput) {
            put(ByteEscape);
        } else if (next == '[') {
            translate_control_sequence(in, state.colour);
        } else {
            write_lone_escape(static_cast<unsigned char>(next));
        }
    }
}
