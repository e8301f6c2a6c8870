/*
 * Checks the stream's own state first, then asks the system according to the kind of file, so no
 * byte is consumed.
 */
#include "platform/keyboard_end.h"

#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/stream.h"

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
    // POLLHUP may come while bytes are still unread; POLLIN is then set too, and the keyboard has
    // not ended.
    return ready == 1 && (wanted.revents & POLLIN) == 0 &&
           (wanted.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
