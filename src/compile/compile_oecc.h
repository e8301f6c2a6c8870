// zorve-compile's work on one source: OECC text in, the display file out.
// Every token that -e writes becomes its code again; every other byte is
// copied as it is, the codes already in the text with their argument
// bytes; line ends become the board's.
#pragma once

#include "compile/compile_messages.h"
#include "compile/utf8_source.h"
#include "platform/stream.h"

// The ending of an OECC source's name; its display file ends in .bbs.
constexpr char SourceEnding[] = ".oecc";

struct CompileOptions {
    const char* source_name = "<stdin>";  // FILE in the messages, FILE:LINE:COLUMN: ...
    bool keep_line_ends = false;          // else an LF with no CR before it is written CR LF
    // Utf8Switch: the source is UTF-8 text, each character compiled to the
    // PC byte drawn as it (utf8_source.h); else its bytes are PC bytes.
    bool utf8 = false;
    MessageSink messages;  // standard error
};

struct CompileResult {
    // Mistakes reported, each kept out of the display file or kept as
    // text: misspelt tokens, and with -8 what is no character of the PC.
    unsigned long long mistakes = 0;
    // Warnings reported: without -8, UTF-8 text in a source of PC bytes.
    unsigned long long warnings = 0;
};

// Compiles the source from where `in` stands to its end, writing the
// display file on standard output and the messages to options.messages,
// in constant memory. A read error is reported and ends the run when
// in.errors_end_run is set, else it ends the source as its end does, and
// in.read_error tells.
CompileResult compile_oecc(InputStream& in, const CompileOptions& options);
