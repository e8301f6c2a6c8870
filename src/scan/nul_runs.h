// The 0 bytes that end every conversion, as the scan reads them. After the
// first one outside a sequence nothing is converted: the art after it is
// counted and its trailers found, and each run of 0 bytes that has art
// right after it is looked at, to tell 0 bytes that stand for blank cells
// of the picture (renderers draw them as blanks) from a cut. And the step
// of zorve-batch -b that writes such 0 bytes as blanks.
#pragma once

#include "platform/stream.h"
#include "scan/scan_report.h"

// After the first 0 byte outside a sequence, just read (at
// report.nul_offset; `before` is the byte before it, -1 at the start of the
// input): reads the rest of the input and counts what the report says of
// it. The findings of each trailer are written where it is met.
void scan_after_nul(InputStream& in, const char* name, int before, ScanReport& report);

// Copies the input to standard output, each run of 0 bytes outside a
// sequence that has art right after it written as as many blanks: the
// whole picture of art whose 0 bytes are blank cells (nuls_are_blanks). The
// 0 bytes that pad, up to a trailer or to the end, and the trailers are
// copied as they are, and so is a 0 byte inside a sequence, which ends the
// sequence for the Ansi reader.
void write_nuls_as_blanks(InputStream& in);
