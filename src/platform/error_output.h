// Standard error, where every message goes, and the last step of every run.
// The layer under messages.h: it knows nothing of standard output, so that
// the streams can report their own failures through it.
#pragma once

#include <cstdarg>

// Gathered messages wait in a buffer of their own, written whenever it is
// full and at the end of the run, in their order; otherwise (the start
// value) each message is written at once.
void gather_messages(bool gathered);

// Formats the message and writes or gathers it.
void write_message(const char* format, va_list args);

// Writes the gathered messages now: before another program shares
// standard error.
void flush_messages();

// Ends the program with the status, after the terminal session (its modes,
// its colours) and the gathered messages. Standard output is flushed before
// by the caller, or has failed.
[[noreturn]] void end_program(int status);

// The terminal session ended (so that the message is drawn in the
// terminal's own colours), the message, then end_program(status).
[[noreturn]] void fail_program(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
