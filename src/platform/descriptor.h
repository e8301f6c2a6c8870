// Reads and writes on a file descriptor that wait for the descriptor when
// it has no data or no room yet, as on a terminal or pipe in non-blocking
// mode, and go on after an interrupted call.
#pragma once

#include <cstddef>
#include <sys/types.h>

// Reads at most `size` bytes; the count read, 0 at the end, or -1 with errno
// set when the system refuses.
ssize_t read_waiting(int fd, void* bytes, std::size_t size);

// Writes all the bytes; false (errno set) when the system refuses them.
bool write_all(int fd, const void* bytes, std::size_t size);

// Makes the pipe at fd hold at least `wanted` bytes, or as many as the
// system allows of them (it refuses a size above its limit, or a user
// whose pipes already hold too much), and never makes it smaller. Returns
// what the pipe holds now; 0 when fd is no pipe, or the system has no way
// to tell.
std::size_t enlarge_pipe(int fd, std::size_t wanted);

// A file size limit then makes a write fail with EFBIG, which is reported
// as a full disk is, instead of ending the program by SIGXFSZ.
void ignore_file_size_signal();

// A descriptor that the system gave out as 0, 1 or 2 (the program was
// started with a standard stream closed) is moved above them, so that
// nothing else is read or written as that stream; either way it is closed
// on exec. Returns the descriptor, or -1 (closed) when it cannot be moved,
// or when it was -1.
int keep_off_standard_streams(int fd);
