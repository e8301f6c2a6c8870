#include "platform/stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/character_set.h"
#include "platform/descriptor.h"
#include "platform/error_output.h"
#include "platform/screen_text.h"

InputStream StandardInput;
OutputStream StandardOutput;

namespace {

// One read of the system into the room after `end`; false at the end of
// the input (a read error too, when it does not end the run).
bool read_more(InputStream& in) {
    // On a terminal everything written so far is shown before a read can block.
    if (StandardOutput.is_terminal)
        flush_output(StandardOutput);
    unsigned char* room = in.buffer + (in.end - in.buffer);  // an fd's bytes are in the buffer
    const auto size = static_cast<std::size_t>(in.buffer + sizeof in.buffer - room);
    ssize_t n = in.fill != nullptr ? in.fill(in.source, room, size) : read_waiting(in.fd, room, size);
    if (n > 0) {
        in.end = room + n;
        in.end_offset += static_cast<std::uint64_t>(n);
        return true;
    }
    if (n < 0 && in.errors_end_run) {
        int error = errno;
        flush_output(StandardOutput);
        fail_program(1, "zorve: error reading %s: %s\n", in.name, std::strerror(error));
    }
    if (n < 0)
        in.read_error = errno;
    in.ended = true;
    return false;
}

// The blocks in which the output goes to fd. A pipe is made to hold
// PipeSize bytes, and written a quarter of what it holds at a time, up to
// PipeBlockSize: while the reader empties one block the writer fills the
// next, where into the system's pipe of 64 KiB every block of 256 KiB waits
// for the reader (measured 1.4 times the time of 64 KiB blocks).
std::size_t block_size_of(int fd) {
    std::size_t block = enlarge_pipe(fd, PipeSize) / 4;
    return block < StreamBufferSize ? StreamBufferSize : block > PipeBlockSize ? PipeBlockSize : block;
}

}  // namespace

int refill_input(InputStream& in) {
    in.next = in.end = in.buffer;
    if ((in.fd < 0 && in.fill == nullptr) || in.ended)
        return EndOfInput;  // a memory stream holds all its bytes from the start
    if (!read_more(in))
        return EndOfInput;
    return *in.next++;
}

std::size_t look_ahead(InputStream& in, std::size_t n) {
    if (buffered(in) >= n || (in.fd < 0 && in.fill == nullptr) || in.ended)
        return buffered(in);
    const unsigned char* keep = in.next > in.buffer ? in.next - 1 : in.next;
    std::size_t kept = static_cast<std::size_t>(in.end - keep);
    std::memmove(in.buffer, keep, kept);
    in.next = in.buffer + (in.next - keep);
    in.end = in.buffer + kept;
    while (buffered(in) < n && read_more(in)) {
    }
    return buffered(in);
}

bool reads_without_waiting(const InputStream& in) {
    struct stat file {};
    return (in.fd < 0 && in.fill == nullptr) || (fstat(in.fd, &file) == 0 && S_ISREG(file.st_mode));
}

void open_input_fd(InputStream& in, int fd, const char* name) {
    in.fd = fd;
    in.source = nullptr;
    in.fill = nullptr;
    in.name = name;
    in.memory = nullptr;
    in.memory_size = 0;
    in.ended = false;
    in.read_error = 0;
    in.end_offset = 0;
    in.next = in.end = in.buffer;
}

namespace {

// Opens the name for reading; a directory, which opens but holds no bytes
// to read, counts as a name that cannot be opened (and [display] goes on
// to try it with ".bbs").
int open_for_reading(const char* name, int flags) {
    int fd;
    do
        fd = open(name, O_RDONLY | O_CLOEXEC | flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat file {};
    if (fstat(fd, &file) == 0 && S_ISDIR(file.st_mode)) {
        close(fd);
        errno = EISDIR;
        return -1;
    }
    // A file at fd 0 would also be read as the keyboard, whose reads would
    // take the file's bytes.
    return keep_off_standard_streams(fd);
}

}  // namespace

bool open_input_file(InputStream& in, const char* name) {
    int fd = open_for_reading(name, 0);
    if (fd < 0)
        return false;
    open_input_fd(in, fd, name);
    return true;
}

bool open_input_file_at_once(InputStream& in, const char* name) {
    int fd = open_for_reading(name, O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    open_input_fd(in, fd, name);
    struct stat file {};
    if (fstat(fd, &file) == 0 && S_ISFIFO(file.st_mode)) {
        // Read once without waiting: no bytes and no error is a FIFO that
        // nobody writes to; EAGAIN is one whose writer has sent nothing yet.
        ssize_t n;
        do
            n = read(fd, in.buffer, sizeof in.buffer);
        while (n < 0 && errno == EINTR);
        if (n == 0) {
            close_input(in);
            errno = ENXIO;
            return false;
        }
        if (n > 0) {
            in.end = in.buffer + n;
            in.end_offset = static_cast<std::uint64_t>(n);
        }
    }
    // Open, its reads wait for their bytes again as every other input's do.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

void open_input_memory(InputStream& in, const void* bytes, std::size_t size) {
    in.fd = -1;
    in.source = nullptr;
    in.fill = nullptr;
    in.name = "memory";
    in.memory = static_cast<const unsigned char*>(bytes);
    in.memory_size = size;
    in.ended = false;
    in.end_offset = size;
    in.next = in.memory;
    in.end = in.memory + size;
}

void open_input_made(InputStream& in, void* source, long (*fill)(void* source, unsigned char* room, std::size_t size),
                     const char* name) {
    open_input_fd(in, -1, name);
    in.source = source;
    in.fill = fill;
}

bool rewind_input(InputStream& in) {
    if (in.fill != nullptr)
        return false;
    if (in.fd < 0) {
        in.next = in.memory;
        in.end = in.memory + in.memory_size;
        in.end_offset = in.memory_size;
        return true;
    }
    if (lseek(in.fd, 0, SEEK_SET) < 0)
        return false;
    in.ended = false;
    in.end_offset = 0;
    in.next = in.end = in.buffer;
    return true;
}

bool close_input(InputStream& in) {
    bool closed = true;
    if (in.fd > 2)  // the standard streams stay open for the program's messages
        closed = close(in.fd) == 0;
    in.fd = -1;
    in.source = nullptr;
    in.fill = nullptr;
    in.memory = nullptr;
    in.memory_size = 0;
    in.next = in.end = in.buffer;
    return closed;
}

void open_output_fd(OutputStream& out, int fd) {
    out.fd = fd;
    out.sink = nullptr;
    out.is_terminal = isatty(fd) == 1;
    out.draws_pc_screen = false;
    out.next = out.buffer;
    out.end = out.buffer + (out.is_terminal ? StreamBufferSize : block_size_of(fd));
}

void draw_pc_screen(OutputStream& out) {
    out.draws_pc_screen = out.fd >= 0 && out.is_terminal && locale_is_utf8();
}

void open_output_sink(OutputStream& out, void* sink,
                      void (*take)(void* sink, const unsigned char* bytes, std::size_t size)) {
    out.fd = -1;
    out.sink = sink;
    out.take = take;
    out.is_terminal = false;
    out.draws_pc_screen = false;
    out.next = out.buffer;
    out.end = out.buffer + StreamBufferSize;
}

void flush_output(OutputStream& out) {
    std::size_t size = static_cast<std::size_t>(out.next - out.buffer);
    if (size == 0)
        return;
    // Emptied first, so that the failure message below does not flush again.
    out.next = out.buffer;
    out.flushed += size;
    if (out.sink) {
        out.take(out.sink, out.buffer, size);
        return;
    }
    if (out.fd < 0)
        return;
    // A closed pipe has already ended the program by its signal, as for cat.
    bool written = out.draws_pc_screen ? write_screen_text(out.fd, out.buffer, size)
                                       : write_all(out.fd, out.buffer, size);
    if (!written)
        fail_program(1, "zorve: error writing standard output: %s\n", std::strerror(errno));
}

void put_bytes_flushing(OutputStream& out, const void* bytes, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        std::size_t room = static_cast<std::size_t>(out.end - out.next);
        if (room == 0) {
            flush_output(out);
            continue;
        }
        std::size_t n = size < room ? size : room;
        std::memcpy(out.next, p, n);
        out.next += n;
        p += n;
        size -= n;
    }
}

void put_decimal(OutputStream& out, long value) {
    char digits[24];
    char* p = digits + sizeof digits;
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                        : static_cast<unsigned long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    put_bytes(out, p, static_cast<std::size_t>(digits + sizeof digits - p));
}
