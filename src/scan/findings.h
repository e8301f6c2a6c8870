// The findings of a scan, one a line, for people and for grep and awk:
//
//   FILE: word: details
//
// where the word is fixed for each kind of finding (empty, not-art, sauce,
// malformed-sauce, nul, nul-blanks, guarded, blanked, codes, board-codes,
// advice, unsupported, removed, dropped-colour, position, width, ice, lost,
// ok) and the details say what was found and what the board will make of
// it.
#pragma once

#include <cstdint>

#include "sauce/trailer.h"
#include "scan/scan_report.h"

// A file name as given, with a byte below 32, which would break the line,
// as "?".
void put_file_name(const char* name);

// The findings of one SAUCE trailer met at offset: its record, or what is
// wrong with it. Notes what the summary needs in the report.
void write_trailer_findings(const char* name, std::uint64_t offset, const Trailer& trailer, ScanReport& report);

// The findings of the whole file, after its scan, or "ok" when nothing of
// it needs attention. Returns whether anything does, the trailers'
// findings included. A sysop's board codes alone (board-codes) need none.
bool write_file_findings(const char* name, const ScanReport& report);
