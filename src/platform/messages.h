// Messages on standard error and the one way a run is ended.
#pragma once

// Chooses how messages meet standard output, once both are open: where one
// can see their order (standard output is a terminal, or both streams are
// the same open file or pipe), standard output is flushed before each
// message; otherwise it is not, and messages to a file or pipe are gathered
// and written in large pieces, in their order.
void set_up_messages();

// Writes the formatted message on standard error, after the bytes written
// so far on standard output where the order can be seen.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Flushes standard output and ends the program with the status.
[[noreturn]] void end_run(int status);

// Flushes standard output, writes the message, and ends the program with
// the status.
[[noreturn]] void fail_run(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
