// What the scan of one Ansi file found, counted as it streams: a record of
// fixed size, whatever the size of the file.
#pragma once

#include <cstdint>

#include "scan/control_glyphs.h"

// How often something was met, and the offsets of the first few times.
constexpr unsigned FirstOffsets = 5;

struct Occurrences {
    std::uint64_t count = 0;
    std::uint64_t first[FirstOffsets] = {};

    void add(std::uint64_t offset) {
        if (count < FirstOffsets)
            first[count] = offset;
        ++count;
    }
};

// Colour values counted one by one up to this; those above it together.
constexpr unsigned CountedColourValues = 108;

struct ScanReport {
    // What the first bytes of the file showed (art_head.h): no bytes at
    // all, or no text art; then nothing else is scanned.
    bool empty = false;
    bool not_art = false;
    unsigned head_size = 0;     // the bytes looked at
    unsigned head_binary = 0;   // of them, bytes that text art does not hold

    // A 0 byte outside a sequence, which ends every conversion, and the
    // bytes of art after it, outside trailers and 0 bytes.
    bool cut_at_nul = false;
    std::uint64_t nul_offset = 0;
    std::uint64_t art_after_nul = 0;

    // The runs of 0 bytes from that one on with art right after them
    // (nul_runs.h), and whether they stand for blank cells of the picture:
    // two runs or more, each among its characters or at the start of a
    // line, at least one among them, and no art right after a trailer.
    Occurrences nul_runs;
    std::uint64_t nul_run_bytes = 0;
    std::uint64_t nul_runs_among_characters = 0;
    bool nul_not_blanks = false;

    // The board's control bytes in the text, drawn as characters: by kind
    // (GlyphKind) and by byte.
    Occurrences glyphs[4];
    std::uint64_t glyph_bytes[32] = {};

    // Those that -a guards which form a whole board code with their
    // arguments where they stand (^F ^B, ^O S and a file name): by byte.
    Occurrences board_codes;
    std::uint64_t board_code_bytes[32] = {};

    // Sequences that -t passes on as unsupported, by final byte; keyboard
    // reassignments, which it drops.
    Occurrences unsupported[256];
    Occurrences reassignments;

    // Colour values that change nothing in the colour state, by value (the
    // last for all from CountedColourValues up); values 5, blink.
    std::uint64_t dropped_colour[CountedColourValues + 1] = {};
    std::uint64_t blink = 0;

    // Cursor positions beyond row or column 255, and beyond column 80.
    Occurrences far_positions;
    int first_far_row = 0;
    int first_far_column = 0;
    Occurrences wide_positions;

    // SAUCE records: whether one asks for iCE colours, the widest width one
    // gives; trailers that are malformed.
    unsigned records = 0;
    bool ice_colours = false;
    unsigned widest = 0;
    unsigned malformed_trailers = 0;
};

// Whether -a helps: art that draws bytes which -a guards or blanks, other
// than those that form whole board codes.
inline bool guard_helps(const ScanReport& report) {
    return report.glyphs[static_cast<int>(GlyphKind::Guarded)].count != 0 ||
           report.glyphs[static_cast<int>(GlyphKind::Blanked)].count != 0;
}

// Whether the 0 bytes that end the conversion stand for blank cells, as
// renderers draw them, rather than cut the art: a cut is one place, blank
// cells come again and again.
inline bool nuls_are_blanks(const ScanReport& report) {
    return report.cut_at_nul && report.art_after_nul != 0 && !report.nul_not_blanks && report.nul_runs.count >= 2 &&
           report.nul_runs_among_characters != 0;
}
