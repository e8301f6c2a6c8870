#include "platform/keyboard.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool keyboard_at_end() {
    const InputStream& in = StandardInput;
    if (buffered(in) != 0)
        return false;
    if (in.fd < 0 || in.ended)
        return true;
    struct stat file {};
    if (fstat(in.fd, &file) != 0)
        return errno == EBADF;
    if (S_ISREG(file.st_mode)) {
        off_t at = lseek(in.fd, 0, SEEK_CUR);
        return at >= 0 && at >= file.st_size;
    }
    if (S_ISCHR(file.st_mode) && isatty(in.fd) != 1) {
        struct stat null {};
        return stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
               null.st_rdev == file.st_rdev;
    }
    pollfd wanted{in.fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&wanted, 1, 0);
    while (ready < 0 && errno == EINTR);
    return ready == 1 && (wanted.revents & POLLIN) == 0 &&
           (wanted.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
