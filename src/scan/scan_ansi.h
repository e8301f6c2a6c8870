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
