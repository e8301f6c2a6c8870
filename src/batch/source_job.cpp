/*
 * Turns a printf-style reason into the failure line of a source and returns Outcome::Failed, so
 * that a caller can return the call itself.
 */
#include "batch/source_job.h"

#include <cstdarg>
#include <cstdio>

#include "scan/findings.h"
#include "scan/tree_walk.h"

Outcome fail_source(ResultText& result, const char* name, const char* format, ...) {
    char reason[2 * TreePathRoom + 256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    // Whatever the result held before is dropped here.
    write_to_result(result);
    put_text("zorve-batch: failed: ");
    put_file_name(name);
    put_text(": ");
    put_file_name(reason);  // it may name files too
    put('\n');
    stop_writing_output();
    return Outcome::Failed;
}
