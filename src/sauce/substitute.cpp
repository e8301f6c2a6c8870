/*
 * Reads the ^Z bytes that follow one already read, by looking at the bytes ahead and taking only a
 * further ^Z, so that a text or trailer behind the run is still unread when the caller goes on.
 */
#include "sauce/substitute.h"

SubstituteRun read_substitute_run(InputStream& in) {
    SubstituteRun run{1, false, TrailerStart::None};
    for (;;) {
        std::size_t size = look_ahead(in, SubstituteDecisionBytes);
        const unsigned char* p = input_at(in);
        switch (substitute_is(p, size)) {
        case SubstituteIs::Character: run.characters = true; return run;
        case SubstituteIs::TrailerStart: run.trailer = trailer_start(p, size); return run;
        case SubstituteIs::EndOfFileMark: return run;
        case SubstituteIs::LikeTheNext: break;
        }
        consume_input(in, 1);
        ++run.length;
    }
}

TrailerStart trailer_after_substitute(InputStream& in) {
    std::size_t size = look_ahead(in, SubstituteDecisionBytes);
    const unsigned char* p = input_at(in);
    return substitute_is(p, size) == SubstituteIs::TrailerStart ? trailer_start(p, size) : TrailerStart::None;
}

void show_substitute_run(InputStream& in) {
    SubstituteRun run = read_substitute_run(in);
    // Where the run is characters, its trailer is still None, so either the loop writes or
    // skip_trailer reads, not both.
    for (std::uint64_t i = 0; run.characters && i < run.length; ++i)
        put(ByteSubstitute);
    skip_trailer(in, run.trailer);
}
