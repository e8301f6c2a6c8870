/*
 * Puts loops and fallbacks around read, write, fcntl and sigaction. Both transfer loops try the
 * call first and look at errno afterwards: EINTR repeats it, a descriptor that is not ready sleeps
 * in poll() before the repeat, and other errors go back to the caller with errno still set. The
 * other functions keep no state and do not use these loops.
 */
#include "platform/descriptor.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// A descriptor in non-blocking mode answers EAGAIN while it has nothing for
// us; poll() sleeps until it has, instead of taking that for its end.
void wait_for(int fd, short events) {
    pollfd wanted{fd, events, 0};
    while (poll(&wanted, 1, -1) < 0 && errno == EINTR) {
    }
}

bool must_wait(int error) {
#if EWOULDBLOCK != EAGAIN
    if (error == EWOULDBLOCK)
        return true;
#endif
    return error == EAGAIN;
}

}  // namespace

ssize_t read_waiting(int fd, void* bytes, std::size_t size) {
    for (;;) {
        ssize_t n = read(fd, bytes, size);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (!must_wait(errno))
            return -1;
        wait_for(fd, POLLIN);
    }
}

bool write_all(int fd, const void* bytes, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n > 0) {
            // The system may take part of the bytes: of 10 with 4 taken, the next round offers the
            // last 6.
            p += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && must_wait(errno)) {
            wait_for(fd, POLLOUT);
        } else {
            // A write that returns 0 sets no errno, so one is supplied for the caller to report.
            if (n == 0)
                errno = EIO;
            return false;
        }
    }
    return true;
}

std::size_t enlarge_pipe(int fd, std::size_t wanted) {
#ifdef F_SETPIPE_SZ
    int held = fcntl(fd, F_GETPIPE_SZ);
    if (held < 0)
        return 0;
    // Each refused size halved, down to what the pipe holds already.
    for (std::size_t asked = wanted; asked > static_cast<std::size_t>(held); asked /= 2) {
        // With 64 KiB held and 1 MiB wanted, refusals lead through 512, 256 and 128 KiB; 64 KiB
        // ends the loop. The size given is returned because the system may round up.
        int given = fcntl(fd, F_SETPIPE_SZ, static_cast<int>(asked));
        if (given >= 0)
            return static_cast<std::size_t>(given);
    }
    return static_cast<std::size_t>(held);
#else
    (void)fd;
    (void)wanted;
    return 0;
#endif
}

void ignore_file_size_signal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int keep_off_standard_streams(int fd) {
    if (fd < 0)
        return fd;
    if (fd > 2) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        return fd;
    }
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}
