#include "scan/nul_runs.h"

#include "oansi/codes.h"
#include "sauce/padding.h"
#include "sauce/substitute.h"
#include "sauce/trailer.h"
#include "scan/findings.h"

namespace {

// The byte before a run of 0 bytes that follows a trailer: no character.
constexpr int AfterTrailer = -2;

constexpr bool is_line_end(int b) { return b == '\r' || b == '\n'; }

// Whether art follows, as art_after_padding reads on after 0 bytes: no end,
// trailer or end-of-file mark. A run of ^Z bytes is told by the byte after
// it, where that is among the next 16; a longer one is taken for art.
bool art_follows(InputStream& in) {
    constexpr std::size_t Looked = 16;
    std::size_t size = look_ahead(in, Looked);
    const unsigned char* p = input_at(in);
    if (size == 0 || p[0] != ByteSubstitute)
        return size != 0;
    std::size_t at = 1;
    while (at < size && p[at] == ByteSubstitute)
        ++at;
    if (size == Looked && size - at < SubstituteDecisionBytes)
        return true;
    return substitute_is(p + at, size - at) == SubstituteIs::Character;
}

// A run of 0 bytes with the byte `after` right after it: blank cells where
// the picture goes on after it (a character, a sequence, a line end) and
// something of it stands before it, on the same line or at the end of the
// line before; anything else (the start of the input, a trailer, a control
// byte after it) makes a cut of the first.
void note_nul_run(ScanReport& report, std::uint64_t offset, std::uint64_t length, int before, unsigned char after) {
    report.nul_runs.add(offset);
    report.nul_run_bytes += length;
    bool goes_on = after >= 32 || after == ByteEscape || is_line_end(after);
    if (!goes_on || before < 0) {
        report.nul_not_blanks = true;
        return;
    }
    if (!is_line_end(before))
        ++report.nul_runs_among_characters;
}

}  // namespace

void scan_after_nul(InputStream& in, const char* name, int before, ScanReport& report) {
    constexpr std::uint64_t NoTrailer = ~std::uint64_t{0};
    std::uint64_t trailer_end = NoTrailer;
    auto on_trailer = [&](std::uint64_t offset, const Trailer& trailer) {
        write_trailer_findings(name, offset, trailer, report);
        trailer_end = input_offset(in);
    };
    // Where the 0 bytes before the next art began, and the byte before them.
    std::uint64_t run_start = report.nul_offset;
    int last = before;
    for (;;) {
        trailer_end = NoTrailer;
        std::uint64_t art_start = 0;
        if (!art_after_padding(in, true, on_trailer, &art_start))
            return;
        const std::uint64_t at = input_offset(in);
        const unsigned char* const start = input_at(in);
        // ^Z bytes that are characters, read already, begin the art.
        const unsigned char first = at > art_start ? ByteSubstitute : *start;
        if (trailer_end != NoTrailer) {
            run_start = trailer_end;
            last = AfterTrailer;
        }
        if (art_start > run_start)
            note_nul_run(report, run_start, art_start - run_start, last, first);
        else if (last == AfterTrailer)
            report.nul_not_blanks = true;  // art right after a trailer: another picture
        report.art_after_nul += at - art_start;
        const unsigned char* p = start;
        const unsigned char* const end = input_end(in);
        do
            ++p;
        while (p != end && *p != 0 && *p != ByteSubstitute);
        report.art_after_nul += static_cast<std::uint64_t>(p - start);
        last = p[-1];
        consume_input(in, static_cast<std::size_t>(p - start));
        run_start = input_offset(in);
    }
}

void write_nuls_as_blanks(InputStream& in) {
    // Where the Ansi reader would stand: in text, after an ESC, or in the
    // parameters of a sequence.
    enum class At : unsigned char { Text, Escape, Sequence } at = At::Text;
    for (;;) {
        int b = get(in);
        if (b == EndOfInput) {
            copy_trailer_tail(in);
            return;
        }
        auto byte = static_cast<unsigned char>(b);
        if (at != At::Text) {
            put(byte);
            if (at == At::Escape)
                at = byte == '[' ? At::Sequence : At::Text;
            else if (byte != ';' && (byte < '0' || byte > '9'))
                at = At::Text;  // the final byte, or a 0 that ends the sequence
            continue;
        }
        if (byte == ByteEscape) {
            put(byte);
            at = At::Escape;
            continue;
        }
        if (byte == ByteSubstitute) {
            put(byte);
            copy_trailer(in, trailer_after_substitute(in));
            continue;
        }
        if (byte != 0) {
            put(byte);
            continue;
        }
        std::uint64_t run = 1;
        while (look_ahead(in, 1) != 0 && *input_at(in) == 0) {
            consume_input(in, 1);
            ++run;
        }
        // The end, a trailer or an end-of-file mark after the run makes it padding.
        bool art = art_follows(in);
        for (; run != 0; --run)
            put(art ? ' ' : 0);
    }
}
