// zorve-compile's work on one source: OECC text in, the display file out.
// Every token that -e writes becomes its code again; every other byte is
// copied as it is, the codes already in the text with their argument
// bytes; line ends become the board's.
#pragma once

#include "platform/stream.h"

// The ending of an OECC source's name; its display file ends in .bbs.
constexpr char SourceEnding[] = ".oecc";

struct CompileOptions {
    const char* source_name = "<stdin>";  // FILE in the messages, FILE:LINE:COLUMN: ...
    bool keep_line_ends = false;          // else an LF with no CR before it is written CR LF
};

struct CompileResult {
    // Words reported on standard error as tokens misspelt, each kept as text.
    unsigned long long mistakes = 0;
};

// Compiles the source from where `in` stands to its end, writing the
// display file on standard output and the mistakes on standard error, in
// constant memory. A read error is reported and ends the run when
// in.errors_end_run is set, else it ends the source as its end does, and
// in.read_error tells.
CompileResult compile_oecc(InputStream& in, const CompileOptions& options);
