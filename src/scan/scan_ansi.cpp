#include "scan/scan_ansi.h"

#include "ansi_to_oansi/control_sequence.h"
#include "ansi_to_oansi/fast/sequence_text.h"
#include "ansi_to_oansi/fast/windows.h"
#include "byte_path/bytes16.h"
#include "oansi/codes.h"
#include "sauce/substitute.h"
#include "sauce/trailer.h"
#include "scan/art_head.h"
#include "scan/control_glyphs.h"
#include "scan/findings.h"
#include "scan/nul_runs.h"
#include "scan/quiet_sequences.h"

namespace {

// Notes what the sequence adds to the report. Returns false when that is
// at most its blink values, so that the sequence can be remembered.
bool note_sequence(ScanReport& report, std::uint64_t offset, const SequenceParameters& parameters,
                   unsigned char final_byte) {
    switch (sequence_action(final_byte)) {
    case SequenceAction::Colour: {
        bool noted = false;
        for (int i = 0; i < parameters.count; ++i) {
            auto value = static_cast<std::uint16_t>(parameters.values[i]);
            if (colour_value_is_dropped(value)) {
                ++report.dropped_colour[value < CountedColourValues ? value : CountedColourValues];
                noted = true;
            } else if (value == 5) {
                ++report.blink;
            }
        }
        return noted;
    }
    case SequenceAction::CursorPosition: {
        CursorPosition at = cursor_position_of(parameters);
        if (at.row > 255 || at.column > 255) {
            if (report.far_positions.count == 0) {
                report.first_far_row = at.row;
                report.first_far_column = at.column;
            }
            report.far_positions.add(offset);
        }
        if (at.column > 80)
            report.wide_positions.add(offset);
        return at.row > 255 || at.column > 80;
    }
    case SequenceAction::KeyboardReassignment: report.reassignments.add(offset); return true;
    case SequenceAction::Unsupported: report.unsupported[final_byte].add(offset); return true;
    default: return false;
    }
}

// After a ^Z just read that is no character of its own (it ends a sequence,
// or follows a lone ESC): the trailer that begins with it, as the reader
// skips it.
void scan_trailer_after(InputStream& in, const char* name, ScanReport& report) {
    std::uint64_t offset = input_offset(in) - 1;
    TrailerStart start = trailer_after_substitute(in);
    if (start == TrailerStart::None)
        return;
    Trailer trailer;
    read_trailer(in, start, trailer);
    write_trailer_findings(name, offset, trailer, report);
}

// The trailer found from the end, which the input ends before, where it
// has one.
void scan_trailer_tail(InputStream& in, const char* name, ScanReport& report) {
    std::uint64_t start = input_offset(in);
    Trailer trailer;
    if (read_trailer_tail(in, trailer))
        write_trailer_findings(name, trailer.marked ? start - 1 : start, trailer, report);
}

// After ESC "[": a sequence met before that noted nothing but its blink
// values is passed over; any other is parsed by the reader's parser, noted,
// and remembered when it noted no more. The text is looked at only while
// all of it may lie in the buffer.
void scan_sequence(InputStream& in, std::uint64_t offset, ScanReport& report, QuietSequences& quiet,
                   const char* name) {
    SequenceText text{};
    if (buffered(in) >= SequenceReadReach) {
        text = find_sequence_text(input_at(in));
        if (text.length != 0) {
            if (const QuietSequence* seen = recall(quiet, text)) {
                report.blink += seen->blink;
                consume_input(in, text.length);
                return;
            }
        }
    }
    SequenceParameters parameters;
    unsigned char final_byte = 0;
    if (!read_control_sequence(in, parameters, final_byte))
        return;
    std::uint64_t blink_before = report.blink;
    if (!note_sequence(report, offset, parameters, final_byte) && text.length != 0)
        remember(quiet, text, QuietSequence{report.blink - blink_before});
    if (final_byte == ByteSubstitute)
        scan_trailer_after(in, name, report);
}

// A control byte in the text: drawn as a character, or, for one that -a
// guards, the start of a whole board code (control_glyphs.h), told by the
// byte before it and the `available` bytes after it. Returns how many of
// those the code holds, to be passed over: its arguments are no glyphs.
std::size_t note_glyph(ScanReport& report, std::uint64_t offset, unsigned char byte, int before,
                       const unsigned char* after, std::size_t available) {
    GlyphKind kind = GlyphKinds[byte];
    if (kind == GlyphKind::None)
        return 0;
    if (kind == GlyphKind::Guarded) {
        if (std::size_t length = board_code_length(before, byte, after, available)) {
            report.board_codes.add(offset);
            ++report.board_code_bytes[byte];
            return length;
        }
    }
    report.glyphs[static_cast<int>(kind)].add(offset);
    ++report.glyph_bytes[byte];
    return 0;
}

// The byte before the next one to read, or `otherwise` where the buffer
// does not hold it (only before the first byte of the input: every read
// keeps the byte before the one it hands out).
int byte_before(const InputStream& in, int otherwise) {
    const unsigned char* first = in.fd < 0 ? in.memory : in.buffer;
    return input_at(in) > first ? input_at(in)[-1] : otherwise;
}

// The fast part of the scan, the walk of the Ansi reader's fast paths over
// the buffer (ansi_to_oansi/fast/windows.h): passes the text, the control
// bytes that are no codes (line ends), and the remembered sequences, and
// notes the control bytes drawn as characters; stops at any other byte (ESC
// of a sequence not remembered, a lone ESC, ^Z, 0) or near the end of the
// buffer, leaving it to the scan's loop.
static_assert(EscapeBracket + SequenceReadReach <= WindowReach);

struct QuietWalker {
    ScanReport& report;
    const QuietSequences& quiet;
    std::uint64_t offset_of_start;  // of the buffered bytes at `start`
    const unsigned char* start;
    int before;  // the byte before `start`, -1 before the first of the input

    void window() {}
    void text(const unsigned char*, unsigned) {}

    unsigned control(const unsigned char* at) {
        unsigned char b = *at;
        if (b == 0 || b == ByteEscape || b == ByteSubstitute)
            return 0;
        if (GlyphKinds[b] == GlyphKind::None)
            return 1;
        int previous = at > start ? at[-1] : before;
        constexpr std::size_t AtHand = WindowReach - 1;  // after the byte acted on
        static_assert(BoardCodeLookAhead <= AtHand);
        // A board code whose arguments hold bytes below 32 (^F ^B) is left to
        // the scan's loop: the walk takes no such byte but a control's first.
        if (GlyphKinds[b] == GlyphKind::Guarded) {
            std::size_t length = board_code_length(previous, b, at + 1, AtHand);
            for (std::size_t i = 1; i <= length; ++i)
                if (at[i] < 32)
                    return 0;
        }
        std::uint64_t offset = offset_of_start + static_cast<std::uint64_t>(at - start);
        return 1 + static_cast<unsigned>(note_glyph(report, offset, b, previous, at + 1, AtHand));
    }

    unsigned sequence(const unsigned char* at, unsigned length) {
        const QuietSequence* seen = recall(quiet, sequence_text_at(at + EscapeBracket, length));
        if (seen == nullptr)
            return 0;
        report.blink += seen->blink;
        return static_cast<unsigned>(EscapeBracket + length);
    }
};

void scan_windows(InputStream& in, ScanReport& report, const QuietSequences& quiet, int before) {
    QuietWalker walker{report, quiet, input_offset(in), input_at(in), before};
    WalkEnd walked = walk_windows(input_at(in), input_end(in), walker);
    consume_input(in, static_cast<std::size_t>(walked.at - input_at(in)));
}

// Passes the buffered bytes from 32 up, sixteen at a time.
void skip_text(InputStream& in) {
    const unsigned char* const start = input_at(in);
    const unsigned char* p = start;
    const unsigned char* const end = input_end(in);
    while (end - p >= 16) {
        unsigned n = first_marked(load16(p) < 32);
        p += n;
        if (n < 16)
            break;
    }
    while (p != end && *p >= 32)
        ++p;
    consume_input(in, static_cast<std::size_t>(p - start));
}

}  // namespace

void scan_ansi(InputStream& in, const char* name, ScanReport& report) {
    QuietSequences quiet;
    forget_sequences(quiet);
    int before = -1;  // the byte before the one read next
    for (;;) {
        scan_windows(in, report, quiet, byte_before(in, before));
        skip_text(in);
        before = byte_before(in, before);
        int byte = get(in);
        if (byte == EndOfInput)
            break;
        std::uint64_t offset = input_offset(in) - 1;
        if (byte == 0) {
            report.cut_at_nul = true;
            report.nul_offset = offset;
            scan_after_nul(in, name, before, report);
            break;
        }
        if (byte == ByteEscape) {
            // As the reader: ESC "[" begins a sequence; the byte after a lone
            // ESC is not looked at, but for a trailer that it begins.
            int next = get(in);
            if (next == '[')
                scan_sequence(in, offset, report, quiet, name);
            else if (next == ByteSubstitute)
                scan_trailer_after(in, name, report);
            continue;
        }
        if (byte == ByteSubstitute) {
            // End-of-file marks are no characters, and a trailer is none.
            SubstituteRun run = read_substitute_run(in);
            if (run.trailer != TrailerStart::None) {
                Trailer trailer;
                read_trailer(in, run.trailer, trailer);
                write_trailer_findings(name, offset + run.length - 1, trailer, report);
            }
            for (std::uint64_t i = 0; run.characters && i < run.length; ++i)
                note_glyph(report, offset + i, ByteSubstitute, i == 0 ? before : ByteSubstitute, nullptr, 0);
            continue;
        }
        std::size_t available = GlyphKinds[byte] == GlyphKind::Guarded ? look_ahead(in, BoardCodeLookAhead) : 0;
        consume_input(in, note_glyph(report, offset, static_cast<unsigned char>(byte), before, input_at(in), available));
    }
    scan_trailer_tail(in, name, report);
}

void scan_art_file(InputStream& in, const char* name, ScanReport& report) {
    report = ScanReport{};
    end_input_before_trailer(in);
    look_at_art_head(in, report);
    if (!report.empty && !report.not_art)
        scan_ansi(in, name, report);
}
