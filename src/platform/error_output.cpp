/*
 * Formats each message into a local buffer, then writes it to descriptor 2 or appends it to a
 * shared one, which is flushed when the next message would not fit. Ending the program closes the
 * terminal session before the last flush.
 */
#include "platform/error_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/descriptor.h"
#include "platform/message_format.h"
#include "platform/terminal.h"

namespace {

constexpr int ErrorFd = 2;
constexpr std::size_t LongestMessage = 4607;

bool Gathered = false;
char Gathering[1 << 16];
std::size_t GatheredSize = 0;

}  // namespace

void flush_messages() {
    std::size_t size = GatheredSize;
    // Cleared before the write, so bytes that fail are dropped, not tried again.
    GatheredSize = 0;
    write_all(ErrorFd, Gathering, size);  // when that fails, there is nowhere left to tell
}

void gather_messages(bool gathered) {
    flush_messages();
    Gathered = gathered;
}

void write_message(const char* format, va_list args) {
    char text[LongestMessage + 1];
    int formatted = format_message(text, sizeof text, format, args);
    if (formatted < 0)
        return;
    // The formatted length may exceed what was stored: 5000 is cut to 4607, which fits an emptied
    // buffer.
    std::size_t size = static_cast<std::size_t>(formatted) < sizeof text
                           ? static_cast<std::size_t>(formatted)
                           : LongestMessage;
    if (!Gathered) {
        write_all(ErrorFd, text, size);
        return;
    }
    if (GatheredSize + size > sizeof Gathering)
        flush_messages();
    std::memcpy(Gathering + GatheredSize, text, size);
    GatheredSize += size;
}

void end_program(int status) {
    end_terminal_session();
    flush_messages();
    std::exit(status);
}

void fail_program(int status, const char* format, ...) {
    end_terminal_session();
    va_list args;
    va_start(args, format);
    write_message(format, args);
    va_end(args);
    end_program(status);
}
