// OECC sources of a board, compiled as zorve-batch compiles them: byte for
// byte as zorve-compile writes the display file of each (its line ends
// made the board's, the source read as UTF-8 text with -8), under a line
// that says it was compiled, followed by the compiler's own messages,
// FILE:LINE:COLUMN: ..., which make the source one with warnings.
#pragma once

#include "batch/source_job.h"
#include "compile/compile_oecc.h"

constexpr const char* OeccEndings[] = {SourceEnding};
constexpr unsigned OeccEndingCount = sizeof OeccEndings / sizeof OeccEndings[0];

Outcome compile_oecc_source(InputStream& source, const SourceJob& job, const BatchCall& call, ResultText& result);
