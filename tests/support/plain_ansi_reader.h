// The first Ansi reader of this program, before any shortcut: byte by byte,
// each sequence parsed and acted on as it comes. Kept for the tests and the
// fuzz targets only, as a judge of the real reader, whose shortcuts must
// never change a byte of what it writes.
#pragma once

#include "platform/stream.h"

// Converts the input as modes -t (guarded false) and -a do, from the start
// state of a run: its own colour state begins black on black at every call.
// Returns the offset of the 0 byte that ended the text, -1 at the end of
// the input.
long long plain_convert_ansi_to_oansi(InputStream& in, bool guarded);
