// Messages on standard error and the one way a run is ended.
#pragma once

// Flushes standard output, then writes the formatted message on standard
// error, so that messages keep their place among the bytes on a terminal.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Flushes standard output and ends the program with the status.
[[noreturn]] void end_run(int status);

// report(), then end_run(status).
[[noreturn]] void fail_run(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
