// One source of the tree, as a worker converts it, and what became of it.
#pragma once

#include <cstddef>

#include "batch/batch_call.h"
#include "batch/result_text.h"
#include "platform/stream.h"

struct SourceJob {
    const char* source = nullptr;   // its path, as the walk names it
    const char* display = nullptr;  // the display file it makes
    unsigned kind = 0;              // in SourceKinds
};

enum class Outcome : unsigned char {
    Converted,  // with nothing to say of it
    Warned,     // converted, with findings that matter on the board
    Failed,     // not converted, for the reason given
    Unchanged,  // -u: its display file is newer
};

// The lines of a source that fails: "zorve-batch: failed: NAME: " and the
// reason (printf-style), in the result.
Outcome fail_source(ResultText& result, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
