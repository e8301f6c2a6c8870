/*
 * Keeps standard output and the messages in order by flushing the first before the second is
 * written. For report this depends on a choice made at set-up; both functions that end the run
 * flush regardless.
 */
#include "platform/messages.h"

#include <cstdarg>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error_output.h"
#include "platform/stream.h"
#include "platform/terminal.h"

namespace {

bool FlushBeforeMessages = true;

// Compares device and inode, so "2>&1" counts as the same file; a descriptor that cannot be
// examined makes it false.
bool same_open_file(int a, int b) {
    struct stat first {}, second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

void set_up_messages() {
    FlushBeforeMessages = StandardOutput.is_terminal || same_open_file(1, 2);
    // Messages to a terminal are shown as they come.
    gather_messages(!FlushBeforeMessages && isatty(2) != 1);
}

void report(const char* format, ...) {
    if (FlushBeforeMessages)
        flush_output(StandardOutput);
    va_list args;
    va_start(args, format);
    write_message(format, args);
    va_end(args);
}

void end_run(int status) {
    flush_output(StandardOutput);
    end_program(status);
}

void fail_run(int status, const char* format, ...) {
    flush_output(StandardOutput);
    end_terminal_session();  // the message in the terminal's own colours
    va_list args;
    va_start(args, format);
    write_message(format, args);
    va_end(args);
    end_program(status);
}
