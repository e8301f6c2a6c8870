// Mode -e: oAnsi in, OECC text out.
#pragma once

#include "byte_path/next_code.h"
#include "oecc/colour_token.h"
#include "platform/stream.h"

// A SAUCE trailer is copied as it is (the frame copies the one that the
// input ends before, after it). Stops at a 0 byte where a new
// character or code is expected, or at the end.
ReaderStop convert_oansi_to_oecc(InputStream& in);
