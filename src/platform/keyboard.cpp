#include "platform/keyboard.h"

#include <cerrno>
#include <cstring>

#include "platform/descriptor.h"
#include "platform/messages.h"
#include "platform/terminal.h"

KeyboardSettings Keyboard;

int wait_for_keyboard_byte() {
    InputStream& in = StandardInput;
    if (in.fd < 0 || in.ended)
        return refill_input(in);  // a memory stream, or the end seen before
    flush_output(StandardOutput);
    if (Keyboard.shares_input)
        return refill_input(in);

    unsigned char key;
    if (Keyboard.key_presses)
        begin_key_press();
    ssize_t n = read_waiting(in.fd, &key, 1);
    int error = errno;
    if (Keyboard.key_presses)
        end_key_press();
    if (n == 1)
        return key;
    // A closed standard input is a keyboard that has ended at once.
    if (n < 0 && error != EBADF)
        fail_run(1, "zorve: error reading standard input: %s\n", std::strerror(error));
    in.ended = true;
    return EndOfInput;
}
