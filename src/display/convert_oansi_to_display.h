// Mode -d: preview of oAnsi on an ANSI screen, pausing for keys.
#pragma once

#include "byte_path/next_code.h"
#include "platform/stream.h"

// A SAUCE trailer, and an end-of-file mark, are skipped. Stops at a 0 byte where a new character or
// code is expected, or at the end.
ReaderStop convert_oansi_to_display(InputStream& in);
