// The scan of an Ansi file before it goes on the board, by the pieces of
// the Ansi reader: its sequence parser and its decision of what each final
// byte does, the SAUCE trailer, and the byte path's look for bytes below 32
// to pass over the text.
#pragma once

#include "platform/stream.h"
#include "scan/scan_report.h"

// Reads the whole input, named `name` in the findings, and counts what it
// finds into the report, which starts as ScanReport{}; the findings of each
// SAUCE trailer are written where it is met (findings.h).
void scan_ansi(InputStream& in, const char* name, ScanReport& report);

// The scan of one file of a pack, as zorve-scan and zorve-batch read it:
// the report made anew, the input ended before the trailer found from its
// end, its first bytes looked at (art_head.h), and, where they are art
// that holds bytes, the whole of it scanned as scan_ansi does. The
// findings of the whole file follow from the report (write_file_findings).
void scan_art_file(InputStream& in, const char* name, ScanReport& report);
