#include "platform/messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/stream.h"

static void write_message(const char* format, va_list args) {
    flush_output(StandardOutput);
    char text[4608];
    int size = std::vsnprintf(text, sizeof text, format, args);
    if (size < 0)
        return;
    std::size_t left = static_cast<std::size_t>(size) < sizeof text ? static_cast<std::size_t>(size)
                                                                    : sizeof text - 1;
    write_all(2, text, left);  // when that fails, there is nowhere left to tell
}

void report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_message(format, args);
    va_end(args);
}

void end_run(int status) {
    flush_output(StandardOutput);
    std::exit(status);
}

void fail_run(int status, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_message(format, args);
    va_end(args);
    end_run(status);
}
