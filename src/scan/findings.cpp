/*
 * Writes the findings of a scan to standard output, a line for each, as "name: word: text".
 * write_trailer_findings takes one trailer and notes in the report what concerns the whole file:
 * malformed trailers, iCE colours, the widest record. write_file_findings builds on those notes,
 * so it has to come after the file's trailers. It stops early for an empty file or one that is no
 * art; otherwise it goes through the helpers in turn and returns whether something needs
 * attention. The helpers only read the report.
 */
#include "scan/findings.h"

#include "oansi/codes.h"
#include "platform/stream.h"
#include "sauce/sauce_record.h"

// A control byte in a name, such as a line end, becomes '?', so that a finding stays on one line.
// The cast matters where char is signed: a byte from 128 up would be negative there, and so below
// 32.
void put_file_name(const char* name) {
    for (const char* p = name; *p != '\0'; ++p)
        put(static_cast<unsigned char>(*p) < 32 ? '?' : static_cast<unsigned char>(*p));
}

namespace {

void put_number(std::uint64_t n) { put_decimal(StandardOutput, static_cast<long>(n)); }

void start_line(const char* name, const char* word) {
    put_file_name(name);
    put_text(": ");
    put_text(word);
    put_text(": ");
}

void end_line() { put('\n'); }

void put_hex_byte(unsigned char b) {
    const char digits[] = "0123456789abcdef";
    put('\\');
    put('x');
    // The high four bits first, then the low four: 0x1b is written as \x1b.
    put(digits[b >> 4]);
    put(digits[b & 15]);
}

// A text of a record in double quotes, without the blanks and 0 bytes that
// pad it; a byte that is no printable ASCII as \xNN.
void put_quoted(const char* text) {
    // The end moves only past a byte that is no blank, so blanks inside the text stay: "A B  " is
    // written as "A B", and a text of blanks alone as an empty pair of quotes.
    const char* end = text;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != ' ')
            end = p + 1;
    put('"');
    for (const char* p = text; p != end; ++p) {
        auto b = static_cast<unsigned char>(*p);
        // A quote or a backslash of the text is written as \x22 or \x5c, so that neither can be
        // taken for the closing quote or the start of a \xNN.
        if (b < 32 || b > 126 || b == '"' || b == '\\')
            put_hex_byte(b);
        else
            put(b);
    }
    put('"');
}

// For control bytes, 0 to 31: '@' is 64, so 6 gives 70, the letter F, and 0 gives ^@.
void put_caret(unsigned char b) {
    put('^');
    put(static_cast<unsigned char>('@' + b));
}

// "first at offset 12" or "first at offsets 12, 40, 99".
void put_first_offsets(const Occurrences& seen) {
    // The count goes on past the offsets that are kept, so it must be limited before it serves as
    // a bound for seen.first.
    std::uint64_t shown = seen.count < FirstOffsets ? seen.count : FirstOffsets;
    put_text(shown == 1 ? "first at offset " : "first at offsets ");
    for (std::uint64_t i = 0; i < shown; ++i) {
        if (i > 0)
            put_text(", ");
        put_number(seen.first[i]);
    }
}

// Two kinds of occurrence as one: the counts added, the first offsets of
// both in their order.
Occurrences joined(const Occurrences& a, const Occurrences& b) {
    Occurrences both;
    std::uint64_t from_a = a.count < FirstOffsets ? a.count : FirstOffsets;
    std::uint64_t from_b = b.count < FirstOffsets ? b.count : FirstOffsets;
    // A merge of two ascending lists: 5, 40 and 12 give 5, 12, 40. The test of j comes first so
    // that b.first is not read past its end; when b is used up, the loop condition ensures that a
    // still has an offset.
    for (std::uint64_t i = 0, j = 0; (i < from_a || j < from_b) && both.count < FirstOffsets;)
        both.add(j == from_b || (i < from_a && a.first[i] < b.first[j]) ? a.first[i++] : b.first[j++]);
    // The merge counted only the offsets it took over; the sum brings back the occurrences that
    // have no offset kept.
    both.count = a.count + b.count;
    return both;
}

// Only 1 takes the singular, so 0 reads as many. A text that something follows brings its own
// blank or comma at its end.
void put_count(std::uint64_t n, const char* one, const char* many) {
    put_number(n);
    put(' ');
    put_text(n == 1 ? one : many);
}

// The control bytes of one kind, each with its count: "(^F 2, ^V 5)".
void put_glyph_bytes(const std::uint64_t (&counts)[32], GlyphKind kind) {
    put('(');
    bool first = true;
    for (unsigned b = 0; b < 32; ++b) {
        // The counts cover the control bytes of different kinds, so those of another kind are
        // passed over here. That is also why a flag, and not b, tells whether a comma is due.
        if (GlyphKinds[b] != kind || counts[b] == 0)
            continue;
        if (!first)
            put_text(", ");
        first = false;
        put_caret(static_cast<unsigned char>(b));
        put(' ');
        put_number(counts[b]);
    }
    put(')');
}

// The total and the offsets are kept by kind, but the counts by byte are shared between the kinds;
// put_glyph_bytes picks out those that belong to this one.
void write_glyphs(const char* name, const ScanReport& report, GlyphKind kind, const char* word,
                  const char* what) {
    const Occurrences& seen = report.glyphs[static_cast<int>(kind)];
    if (seen.count == 0)
        return;
    start_line(name, word);
    put_count(seen.count, "control byte drawn as a character ", "control bytes drawn as characters ");
    put_glyph_bytes(report.glyph_bytes, kind);
    put_text(", ");
    put_first_offsets(seen);
    put_text(": ");
    put_text(what);
    end_line();
}

void write_board_codes(const char* name, const ScanReport& report) {
    if (report.board_codes.count == 0)
        return;
    start_line(name, "board-codes");
    put_count(report.board_codes.count, "control byte forms a whole board code with its arguments ",
              "control bytes form whole board codes with their arguments ");
    // Guarded is the right kind here because board_code_length finds codes only at ^F, ^O, ^P and
    // ^V, the bytes that -a guards. A byte of another kind would be missing from the list.
    put_glyph_bytes(report.board_code_bytes, GlyphKind::Guarded);
    put_text(", ");
    put_first_offsets(report.board_codes);
    put_text(": -t leaves them to the board as its codes, -a shows them as characters");
    end_line();
}

// Why -a: the bytes it guards or blanks that form no board code, and the
// board codes that it would show as characters too.
void write_advice(const char* name, const ScanReport& report) {
    // The two kinds have their own findings, but -a changes both, so the advice counts them
    // together and needs their offsets merged into one order.
    Occurrences drawn = joined(report.glyphs[static_cast<int>(GlyphKind::Guarded)],
                               report.glyphs[static_cast<int>(GlyphKind::Blanked)]);
    start_line(name, "advice");
    put_text("convert with -a: ");
    put_count(drawn.count, "control byte forms no board code and is drawn as a character, ",
              "control bytes form no board code and are drawn as characters, ");
    put_first_offsets(drawn);
    // The warning belongs in the same line, since whoever follows the advice changes these codes
    // too. "Other" and "others" refer back to the count of drawn bytes just before.
    if (report.board_codes.count != 0) {
        put_text("; ");
        put_count(report.board_codes.count, "other forms a whole board code, ", "others form whole board codes, ");
        put_first_offsets(report.board_codes);
        put_text(", which -a shows as characters too: edit the art where they are meant as codes");
    }
    end_line();
}

// Expects that the caller has found art after the NUL: both forms give art_after_nul as a loss,
// and neither checks it for 0. nuls_are_blanks chooses between one NUL that ends the art and runs
// of them that stand for blanks in it.
void write_nul(const char* name, const ScanReport& report) {
    if (!nuls_are_blanks(report)) {
        start_line(name, "nul");
        put_text("a NUL byte at offset ");
        put_number(report.nul_offset);
        put_text(" ends the conversion, and ");
        put_count(report.art_after_nul, "byte", "bytes");
        put_text(" of art after it are not converted");
        end_line();
        return;
    }
    start_line(name, "nul-blanks");
    put_count(report.nul_run_bytes, "NUL byte", "NUL bytes");
    put_text(" in ");
    put_count(report.nul_runs.count, "run", "runs");
    put_text(" stand for blank cells among the characters of the picture, ");
    put_first_offsets(report.nul_runs);
    put_text(": zorve ends the conversion at the first, and ");
    put_count(report.art_after_nul, "byte", "bytes");
    put_text(" of art after it are not converted; zorve-batch -b writes them as blanks");
    end_line();
}

// What an unsupported sequence is, by its final byte, and what the
// caller's terminal makes of it once -t has passed it on.
struct UnsupportedKind {
    unsigned char final_byte;
    const char* what;
    const char* seen;
};

// Looked up by the final byte alone. A final byte without a row here is still reported, with a
// general text in place of these two.
constexpr UnsupportedKind UnsupportedKinds[] = {
    {'s', "save the cursor position", "the caller's terminal saves the cursor position"},
    {'u', "restore the cursor position", "the caller's terminal puts the cursor back where it was saved"},
    {'?', "a private mode such as ESC[?7h",
     "-t ends it at the ?, so the rest of it follows as text; a terminal that reads sequences as DEC's did "
     "ignores it all, others show that text"},
    {'t', "a 24-bit colour", "terminals that know it change the colour, others ignore it"},
    {'h', "set a mode", "the caller's terminal changes that mode"},
    {'l', "reset a mode", "the caller's terminal changes that mode"},
};

void write_unsupported(const char* name, const ScanReport& report) {
    // The index is the final byte of the sequence, so sequences that end alike share one line,
    // whatever their values.
    for (unsigned b = 0; b < 256; ++b) {
        const Occurrences& seen = report.unsupported[b];
        if (seen.count == 0)
            continue;
        const UnsupportedKind* kind = nullptr;
        for (const UnsupportedKind& k : UnsupportedKinds)
            if (k.final_byte == b)
                kind = &k;
        start_line(name, "unsupported");
        // Singular and plural are the same, and no blank ends the text, because the final byte is
        // put right behind it: "3 ESC[...s".
        put_count(seen.count, "ESC[...", "ESC[...");
        // A blank (32) is left out of the printable bytes here, as it could not be seen at the end
        // of the sequence; it is written as \x20.
        if (b > 32 && b < 127)
            put(static_cast<unsigned char>(b));
        else
            put_hex_byte(static_cast<unsigned char>(b));
        if (kind != nullptr) {
            put_text(" (");
            put_text(kind->what);
            put(')');
        }
        put_text(", ");
        put_first_offsets(seen);
        put_text(": passed on with its values, and ");
        put_text(kind != nullptr ? kind->seen : "what the caller's terminal makes of it depends on the terminal");
        end_line();
    }
    // These get a word of their own, as they are dropped, while the sequences above are passed on
    // to the caller's terminal.
    if (report.reassignments.count != 0) {
        start_line(name, "removed");
        put_count(report.reassignments.count, "keyboard reassignment ESC[...p, ", "keyboard reassignments ESC[...p, ");
        put_first_offsets(report.reassignments);
        put_text(": dropped by -t and -a");
        end_line();
    }
}

// The names of the colour values that oAnsi has no room for.
const char* colour_value_name(unsigned value) {
    // A value with no name gives null, and the caller then writes the number alone: 5 and 26 are
    // such values.
    switch (value) {
    case 2: return "faint";
    case 3: return "italic";
    case 4: return "underline";
    case 6: return "rapid blink";
    case 7: return "reverse video";
    case 9: return "crossed out";
    case 21: return "double underline";
    case 22: return "normal intensity";
    case 23: return "italic off";
    case 24: return "underline off";
    case 25: return "blink off";
    case 27: return "reverse video off";
    case 28: return "reveal";
    case 29: return "crossed out off";
    case 38: return "extended foreground colour";
    case 39: return "default foreground";
    case 48: return "extended background colour";
    case 49: return "default background";
    default: break;
    }
    if (value >= 10 && value <= 20)
        return "font";
    // Two ranges with a gap: 97 and 100 are bright colours, 98 and 99 have no name.
    if ((value >= 90 && value <= 97) || (value >= 100 && value <= 107))
        return "bright colour";
    return nullptr;
}

// Adds up all the slots, the last one for the large values included. The finding, the losses and
// the attention test all use this sum, so they agree on whether a colour was dropped.
std::uint64_t dropped_colour_values(const ScanReport& report) {
    std::uint64_t n = 0;
    for (std::uint64_t count : report.dropped_colour)
        n += count;
    return n;
}

void write_dropped_colour(const char* name, const ScanReport& report) {
    std::uint64_t total = dropped_colour_values(report);
    if (total == 0)
        return;
    start_line(name, "dropped-colour");
    put_count(total, "colour value that oAnsi cannot hold (", "colour values that oAnsi cannot hold (");
    bool first = true;
    // The bound is included on purpose: the slot at CountedColourValues gathers the values from
    // there up, which can no longer be told apart and so are shown as one item.
    for (unsigned v = 0; v <= CountedColourValues; ++v) {
        if (report.dropped_colour[v] == 0)
            continue;
        if (!first)
            put_text(", ");
        first = false;
        if (v == CountedColourValues) {
            put_text("values from ");
            put_number(v);
            put_text(" up");
        } else {
            put_number(v);
            if (const char* value_name = colour_value_name(v)) {
                put(' ');
                put_text(value_name);
            }
        }
        put(' ');
        put_number(report.dropped_colour[v]);
    }
    put_text("): -t and -a leave the colour as it was");
    end_line();
}

void write_positions(const char* name, const ScanReport& report) {
    if (report.far_positions.count != 0) {
        start_line(name, "position");
        put_count(report.far_positions.count, "cursor position", "cursor positions");
        put_text(" beyond row or column 255 (the first row ");
        put_number(static_cast<std::uint64_t>(report.first_far_row));
        put_text(", column ");
        put_number(static_cast<std::uint64_t>(report.first_far_column));
        put_text("), ");
        put_first_offsets(report.far_positions);
        // A column of 300 thus comes out as 300 - 256 = 44, and a row of 256 as 0.
        put_text(": oAnsi holds row and column in a byte each, so they are written as their low 8 bits");
        end_line();
    }
    // Tested on its own count, apart from the one above, so a file can get both lines.
    if (report.wide_positions.count != 0) {
        start_line(name, "width");
        put_count(report.wide_positions.count, "cursor position", "cursor positions");
        put_text(" beyond column 80, ");
        put_first_offsets(report.wide_positions);
        put_text(": the board's screen has 80 columns");
        end_line();
    }
}

// What of the picture its oAnsi form cannot hold, converted as advised, so
// that -o does not give it back: the parts of the "lost" finding.
struct Losses {
    bool after_nul;
    std::uint64_t characters;  // control bytes drawn as characters that do not come back
    bool colours;
    bool positions;
};

// Assumes the conversion that the advice names: guard_helps decides here as it does for the
// advice, so the two must go on asking the same question. Positions beyond column 80 are no loss
// in themselves, since a column of 100 fits in its byte.
Losses losses_of(const ScanReport& report) {
    bool guarded = guard_helps(report);
    Losses losses{report.cut_at_nul && report.art_after_nul != 0, 0, dropped_colour_values(report) != 0,
                  report.far_positions.count != 0};
    // The same byte can be lost one way and kept the other: one of kind Blanked comes back after
    // -t but not after -a.
    for (unsigned b = 0; b < 32; ++b)
        if (!glyph_comes_back(static_cast<unsigned char>(b), guarded))
            losses.characters += report.glyph_bytes[b];
    return losses;
}

void write_lost(const char* name, const ScanReport& report) {
    Losses losses = losses_of(report);
    if (!losses.after_nul && losses.characters == 0 && !losses.colours && !losses.positions)
        return;
    start_line(name, "lost");
    put_text(guard_helps(report) ? "converted with -a" : "converted with -t");
    put_text(", the board's form of the picture leaves out");
    // A blank before the first item, a comma before the later ones. The lambda holds the separator
    // by reference, so each item written changes it for the next.
    const char* separator = " ";
    auto item = [&separator](const char* text) {
        put_text(separator);
        put_text(text);
        separator = ", ";
    };
    if (losses.after_nul)
        item("the art after the NUL");
    // Written without the lambda because of its count, so it has to move the separator on itself;
    // otherwise the next item would follow without a comma.
    if (losses.characters != 0) {
        put_text(separator);
        put_count(losses.characters, "character that becomes a blank or a code",
                  "characters that become blanks or codes");
        separator = ", ";
    }
    if (losses.colours)
        item("the colour values it cannot hold");
    if (losses.positions)
        item("the cursor positions beyond 255");
    put_text("; -o does not give it back as it was");
    end_line();
}

}  // namespace

void write_trailer_findings(const char* name, std::uint64_t offset, const Trailer& trailer, ScanReport& report) {
    // Without a whole record its fields may be partly 0, so none is read and the trailer is not
    // counted among the records. Ends other than TooManyComments are worded as a cut.
    if (trailer.end != TrailerEnd::Record) {
        ++report.malformed_trailers;
        start_line(name, "malformed-sauce");
        put_text("the trailer at offset ");
        put_number(offset);
        put_text(trailer.end == TrailerEnd::TooManyComments
                     ? " holds 255 comment lines and no record after them"
                     : " is cut off by the end of the file");
        end_line();
        return;
    }
    ++report.records;
    SauceRecord record = sauce_record_of(trailer.record);
    // The width gives columns only for this data type; for others it is neither written nor
    // compared with the board's 80.
    bool character_art = record.data_type == 1;
    start_line(name, "sauce");
    put_text("title ");
    put_quoted(record.title);
    put_text(", author ");
    put_quoted(record.author);
    put_text(", group ");
    put_quoted(record.group);
    put_text(", date ");
    put_quoted(record.date);
    if (character_art) {
        put_text(", width ");
        put_number(record.width);
    }
    put_text((record.flags & SauceIceColours) != 0 ? ", iCE colours on" : ", iCE colours off");
    if (trailer.comment_lines != 0) {
        put_text(", ");
        put_count(trailer.comment_lines, "comment line", "comment lines");
    }
    put_text(", at offset ");
    put_number(offset);
    if (!trailer.marked)
        put_text(", with no ^Z before it");
    end_line();

    // Set but not cleared, so one record with the flag is enough for the file, whatever a later
    // one says. Whether it matters depends on the blinks, which write_file_findings weighs.
    if ((record.flags & SauceIceColours) != 0)
        report.ice_colours = true;
    // The record is whole and has its line already; only the counts differ. A record found from
    // the end that counts 3 lines, with no "COMNT" 5 + 3 * 64 = 197 bytes before it, is read
    // alone, so its trailer holds 0.
    if (record.comment_lines != trailer.comment_lines) {
        ++report.malformed_trailers;
        start_line(name, "malformed-sauce");
        put_text("the record at offset ");
        put_number(offset);
        put_text(" counts ");
        put_count(record.comment_lines, "comment line", "comment lines");
        put_text(", and its trailer holds ");
        put_number(trailer.comment_lines);
        end_line();
    }
    // Only widths above 80 reach widest, so a value other than 0 means that some record is too
    // wide. It keeps the greatest: 100 and then 90 leaves 100, though both get a line.
    if (character_art && record.width > 80) {
        if (record.width > report.widest)
            report.widest = record.width;
        start_line(name, "width");
        put_text("the record at offset ");
        put_number(offset);
        put_text(" gives the art ");
        put_number(record.width);
        put_text(" columns: the board's screen has 80");
        end_line();
    }
}

bool write_file_findings(const char* name, const ScanReport& report) {
    if (report.empty) {
        start_line(name, "empty");
        put_text("the file holds no bytes: its display file shows nothing");
        end_line();
        return true;
    }
    // One line is enough: the counts of the scan would describe bytes that are no picture.
    if (report.not_art) {
        start_line(name, "not-art");
        put_text("no escape sequence, and ");
        put_number(report.head_binary);
        put_text(" of its first ");
        put_number(report.head_size);
        put_text(" bytes are NULs or control bytes that text does not hold: this is no text art");
        end_line();
        return true;
    }
    // The lines for these are already written by write_trailer_findings; starting from them keeps
    // an "ok" from following a complaint about a trailer.
    bool attention = report.malformed_trailers != 0 || report.widest != 0;
    // Hands its condition back, so it can stand in an if or alone. Attention once set stays set.
    auto seen = [&attention](bool found) {
        attention = attention || found;
        return found;
    };
    if (seen(report.cut_at_nul && report.art_after_nul != 0))
        write_nul(name, report);
    // The lines for guarded and blanked bytes and for whole board codes leave attention as it is.
    // It is guard_helps, further down, that decides whether such bytes call for a change of
    // option.
    write_glyphs(name, report, GlyphKind::Guarded, "guarded",
                 "-a shows them by a ^Y repeat, -t leaves them to the board as its codes");
    write_glyphs(name, report, GlyphKind::Blanked, "blanked",
                 "-a makes blanks of them, -t leaves them to the board as its codes");
    write_glyphs(name, report, GlyphKind::BoardCode, "codes",
                 "the board takes them as its codes, with -t and -a alike");
    write_board_codes(name, report);
    if (seen(guard_helps(report)))
        write_advice(name, report);
    // Neither -t nor -a helps with these bytes, so a single one needs attention.
    seen(report.glyphs[static_cast<int>(GlyphKind::BoardCode)].count != 0);
    write_unsupported(name, report);
    for (const Occurrences& kind : report.unsupported)
        seen(kind.count != 0);
    seen(report.reassignments.count != 0);
    write_dropped_colour(name, report);
    seen(dropped_colour_values(report) != 0);
    write_positions(name, report);
    seen(report.far_positions.count != 0 || report.wide_positions.count != 0);
    // Both halves are needed: the flag alone changes nothing on the board when the art does not
    // turn blink on, and blink without the flag is taken as meant.
    if (seen(report.ice_colours && report.blink != 0)) {
        start_line(name, "ice");
        put_text("a SAUCE record asks for iCE colours, and the art turns blink on ");
        put_count(report.blink, "time", "times");
        put_text(": the board shows blinking characters where the art means a bright background");
        end_line();
    }
    write_lost(name, report);
    // Can follow other lines, such as one that describes a sound record: it says that none of them
    // calls for action.
    if (!attention) {
        start_line(name, "ok");
        put_text("nothing needs attention");
        end_line();
    }
    return attention;
}
