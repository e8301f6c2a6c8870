#include "scan/scan_ansi.h"

#include "ansi_to_oansi/control_sequence.h"
#include "ansi_to_oansi/fast/sequence_text.h"
#include "ansi_to_oansi/fast/windows.h"
#include "byte_path/bytes16.h"
#include "oansi/codes.h"
#include "sauce/padding.h"
#include "sauce/trailer.h"
#include "scan/control_glyphs.h"
#include "scan/findings.h"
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

// After ESC "[": a sequence met before that noted nothing but its blink
// values is passed over; any other is parsed by the reader's parser, noted,
// and remembered when it noted no more. The text is looked at only while
// all of it may lie in the buffer.
void scan_sequence(InputStream& in, std::uint64_t offset, ScanReport& report, QuietSequences& quiet) {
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
}

void note_glyph(ScanReport& report, std::uint64_t offset, unsigned char byte) {
    GlyphKind kind = GlyphKinds[byte];
    if (kind == GlyphKind::None)
        return;
    report.glyphs[static_cast<int>(kind)].add(offset);
    ++report.glyph_bytes[byte];
}

// After a 0 byte: what follows is not converted; the art among it is
// counted, and the trailers found.
void scan_after_nul(InputStream& in, const char* name, ScanReport& report) {
    auto on_trailer = [&](std::uint64_t offset, const Trailer& trailer) {
        write_trailer_findings(name, offset, trailer, report);
    };
    while (art_after_padding(in, true, on_trailer)) {
        const unsigned char* const start = input_at(in);
        const unsigned char* p = start;
        const unsigned char* const end = input_end(in);
        do
            ++p;
        while (p != end && *p != 0 && *p != ByteSubstitute);
        report.art_after_nul += static_cast<std::uint64_t>(p - start);
        consume_input(in, static_cast<std::size_t>(p - start));
    }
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

    void window() {}
    void text(const unsigned char*, unsigned) {}

    unsigned control(const unsigned char* at) {
        unsigned char b = *at;
        if (b == 0 || b == ByteEscape || b == ByteSubstitute)
            return 0;
        if (GlyphKinds[b] != GlyphKind::None) {
            std::uint64_t offset = offset_of_start + static_cast<std::uint64_t>(at - start);
            report.glyphs[static_cast<int>(GlyphKinds[b])].add(offset);
            ++report.glyph_bytes[b];
        }
        return 1;
    }

    unsigned sequence(const unsigned char* at, unsigned length) {
        const QuietSequence* seen = recall(quiet, sequence_text_at(at + EscapeBracket, length));
        if (seen == nullptr)
            return 0;
        report.blink += seen->blink;
        return static_cast<unsigned>(EscapeBracket + length);
    }
};

void scan_windows(InputStream& in, ScanReport& report, const QuietSequences& quiet) {
    QuietWalker walker{report, quiet, input_offset(in), input_at(in)};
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
    for (;;) {
        scan_windows(in, report, quiet);
        skip_text(in);
        int byte = get(in);
        if (byte == EndOfInput)
            return;
        std::uint64_t offset = input_offset(in) - 1;
        if (byte == 0) {
            report.cut_at_nul = true;
            report.nul_offset = offset;
            scan_after_nul(in, name, report);
            return;
        }
        if (byte == ByteEscape) {
            // As the reader: ESC "[" begins a sequence; the byte after a lone
            // ESC is not looked at.
            if (get(in) == '[')
                scan_sequence(in, offset, report, quiet);
            continue;
        }
        if (byte == ByteSubstitute) {
            Trailer trailer;
            if (read_trailer(in, trailer)) {
                write_trailer_findings(name, offset, trailer, report);
                continue;
            }
            // The last byte: the end-of-file mark of DOS, no character.
            if (look_ahead(in, 1) == 0)
                continue;
        }
        note_glyph(report, offset, static_cast<unsigned char>(byte));
    }
}
