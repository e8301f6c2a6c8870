#include "batch/art_source.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "ansi_to_oansi/convert_ansi_to_oansi.h"
#include "batch/display_files.h"
#include "platform/descriptor.h"
#include "sauce/padding.h"
#include "scan/findings.h"
#include "scan/nul_runs.h"
#include "scan/scan_ansi.h"
#include "scan/tree_walk.h"

namespace {

// The findings that matter on the board once the file is converted, in the
// order they are shown: not the record itself, a fault of the trailer that
// the conversion drops, the advice, or "ok"; the bytes that -a guards only
// where -t leaves them to the board, the board codes only where -a shows
// them as characters.
constexpr const char* ShownFindings[] = {
    "empty", "nul", "guarded", "blanked", "codes", "board-codes", "unsupported", "removed",
    "dropped-colour", "position", "width", "ice", "lost",
};

// The finding lines of the scan, gathered as the scan writes them; those
// that are not shown are dropped at once, so that the many records of a
// long stream of screens take no room.
struct Findings {
    ResultText kept;
    char line[8192];
    std::size_t line_size = 0;
    std::size_t name_length = 0;  // the name at the start of each line, then ": "
};

// The word of a finding line, and its length.
const char* word_of(const char* line, std::size_t size, std::size_t name_length, std::size_t& length) {
    const char* word = line + name_length + 2;
    const char* end = line + size;
    if (word >= end)
        return nullptr;
    const char* colon = static_cast<const char*>(std::memchr(word, ':', static_cast<std::size_t>(end - word)));
    length = colon != nullptr ? static_cast<std::size_t>(colon - word) : 0;
    return word;
}

bool is_word(const char* word, std::size_t length, const char* wanted) {
    return std::strlen(wanted) == length && std::memcmp(word, wanted, length) == 0;
}

void take_finding_bytes(void* to, const unsigned char* bytes, std::size_t size) {
    Findings& findings = *static_cast<Findings*>(to);
    for (std::size_t i = 0; i < size; ++i) {
        if (findings.line_size < sizeof findings.line)
            findings.line[findings.line_size++] = static_cast<char>(bytes[i]);
        if (bytes[i] != '\n')
            continue;
        std::size_t length = 0;
        const char* word = word_of(findings.line, findings.line_size, findings.name_length, length);
        bool shown = false;
        for (const char* wanted : ShownFindings)
            shown = shown || (word != nullptr && is_word(word, length, wanted));
        // Room is left for the line that says the mode and for the one that
        // says lines were left out.
        if (shown && findings.kept.size + findings.line_size > ResultRoom - 2 * TreePathRoom)
            findings.kept.cut = true;
        else if (shown)
            append_result(findings.kept, findings.line, findings.line_size);
        findings.line_size = 0;
    }
}

Findings Found;
ScanReport Report;
AnsiReaderState Reader;
InputStream Memory;
InputStream Copy;

// Screens up to this size are read once, whole, and scanned and converted
// from memory; larger ones are read through the stream twice.
constexpr std::size_t WholeRoom = 1 << 20;
unsigned char Whole[WholeRoom];
unsigned char Blanked[WholeRoom];

// Reads the rest of the file into Whole; false when it does not fit, or a
// read fails (errno set; 0 when it did not fit).
bool read_whole(int fd, std::size_t& size) {
    size = 0;
    while (size < WholeRoom) {
        ssize_t n = read_waiting(fd, Whole + size, WholeRoom - size);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        size += static_cast<std::size_t>(n);
    }
    errno = 0;
    return false;
}

// The scan of the input, its findings gathered; the input is read to its end.
void scan_source(InputStream& in, const char* name) {
    flush_output(StandardOutput);
    Found.kept.size = 0;
    Found.kept.cut = false;
    Found.line_size = 0;
    Found.name_length = std::strlen(name);
    open_output_sink(StandardOutput, &Found, take_finding_bytes);
    scan_art_file(in, name, Report);
    write_file_findings(name, Report);
    stop_writing_output();
}

struct ScratchOutput {
    int fd;
    int error;
};

// The picture with its NULs written as blanks, in place of the input: in
// memory where the file is, else in a scratch file beside the display
// file. False with errno when the scratch file cannot be had or written.
bool write_blanks_copy(InputStream*& in, bool whole, std::size_t size, const char* display) {
    flush_output(StandardOutput);
    if (whole) {
        struct Room {
            std::size_t size;
        } room{0};
        open_input_memory(Memory, Whole, size);
        end_input_before_trailer(Memory);  // copied as it is, after the picture
        open_output_sink(StandardOutput, &room, [](void* to, const unsigned char* bytes, std::size_t n) {
            auto& filled = static_cast<Room*>(to)->size;
            std::memcpy(Blanked + filled, bytes, n);  // as long as the picture: it fits
            filled += n;
        });
        write_nuls_as_blanks(Memory);
        stop_writing_output();
        open_input_memory(Memory, Blanked, room.size);
        in = &Memory;
        return true;
    }
    ScratchOutput scratch{open_scratch_file(display), 0};
    if (scratch.fd < 0)
        return false;
    rewind_input(*in);
    open_output_sink(StandardOutput, &scratch, [](void* to, const unsigned char* bytes, std::size_t n) {
        auto& out = *static_cast<ScratchOutput*>(to);
        if (out.error == 0 && !write_all(out.fd, bytes, n))
            out.error = errno;
    });
    write_nuls_as_blanks(*in);
    stop_writing_output();
    if (scratch.error != 0 || lseek(scratch.fd, 0, SEEK_SET) != 0) {
        int error = scratch.error != 0 ? scratch.error : errno;
        close(scratch.fd);
        errno = error;
        return false;
    }
    open_input_fd(Copy, scratch.fd, display);
    in = &Copy;
    return true;
}

// The line that says the mode, then the findings shown in their order.
Outcome write_converted(ResultText& result, const char* name, char mode, bool blanks) {
    write_to_result(result);
    put_file_name(name);
    put_text(": converted with -");
    put(static_cast<unsigned char>(mode));
    if (blanks)
        put_text(" -b");
    put('\n');
    bool warned = false;
    for (const char* wanted : ShownFindings) {
        if ((mode == 'a' && std::strcmp(wanted, "guarded") == 0) ||
            (mode == 't' && std::strcmp(wanted, "board-codes") == 0))
            continue;
        const char* p = Found.kept.text;
        const char* const end = p + Found.kept.size;
        while (p < end) {
            const char* next = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            next = next != nullptr ? next + 1 : end;
            std::size_t length = 0;
            const char* word = word_of(p, static_cast<std::size_t>(next - p), Found.name_length, length);
            if (word != nullptr && is_word(word, length, wanted)) {
                put_bytes(StandardOutput, p, static_cast<std::size_t>(next - p));
                warned = true;
            }
            p = next;
        }
    }
    if (Found.kept.cut) {
        put_file_name(name);
        put_text(": more: findings left out for want of room; zorve-scan shows them all\n");
        warned = true;
    }
    stop_writing_output();
    return warned ? Outcome::Warned : Outcome::Converted;
}

}  // namespace

Outcome convert_art_source(InputStream& source, const SourceJob& job, const BatchCall& call, ResultText& result) {
    const char* name = job.source;
    std::size_t size = 0;
    bool whole = read_whole(source.fd, size);
    if (!whole && errno != 0)
        return fail_source(result, name, "%s", std::strerror(errno));
    InputStream* in = &source;
    if (whole) {
        open_input_memory(Memory, Whole, size);
        in = &Memory;
    } else {
        rewind_input(source);
    }

    scan_source(*in, name);
    if (in->read_error != 0)
        return fail_source(result, name, "%s", std::strerror(in->read_error));
    if (Report.not_art)
        return fail_source(result, name,
                           "no text art: no escape sequence, and %u of its first %u bytes are NULs or control "
                           "bytes that text does not hold",
                           Report.head_binary, Report.head_size);
    bool blanks = call.nul_blanks && nuls_are_blanks(Report);
    bool hint = !call.nul_blanks && nuls_are_blanks(Report);
    if (blanks) {
        if (!write_blanks_copy(in, whole, size, job.display))
            return fail_source(result, name, "cannot write a copy with blanks beside %s: %s", job.display,
                               std::strerror(errno));
        scan_source(*in, name);
    }
    char mode = call.forced_mode != 0 ? call.forced_mode : guard_helps(Report) ? 'a' : 't';

    rewind_input(*in);
    DisplayOutput out;
    if (!start_display_output(out, job.display)) {
        int error = errno;
        if (in == &Copy)
            close_input(Copy);
        return fail_source(result, name, "cannot create %s: %s", job.display, std::strerror(error));
    }
    reset_ansi_reader(Reader);
    ReaderStop stop = convert_ansi_to_oansi(*in, mode == 'a', Reader);
    // As zorve: a picture that a NUL cuts is no success.
    bool cut = stop.at_nul && art_after_padding(*stop.input, true, [](std::uint64_t, const Trailer&) {});
    int error = in->read_error;
    if (in == &Copy)
        close_input(Copy);
    if (cut || error != 0) {
        abandon_display_output(out);
        if (error != 0)
            return fail_source(result, name, "%s", std::strerror(error));
        return fail_source(result, name,
                           "zorve: conversion ended at a NUL byte at offset %llu; the rest of the input was not "
                           "converted%s",
                           static_cast<unsigned long long>(stop.nul_offset),
                           hint ? " (its NULs stand for blank cells: -b writes them as blanks)" : "");
    }
    char reason[2 * TreePathRoom];
    if (!finish_display_output(out, reason, sizeof reason))
        return fail_source(result, name, "%s", reason);
    return write_converted(result, name, mode, blanks);
}
