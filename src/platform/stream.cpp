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

std::uint64_t held_offset(const InputStream& in) {
    return in.end_offset + static_cast<std::uint64_t>(in.held - in.end);
}

// Whether the bytes before the tail have all been handed out: the next one
// is the tail's.
bool at_tail(const InputStream& in) {
    const InputTail& tail = in.tail;
    return tail.find != nullptr && !tail.reading && tail.start != UnknownOffset && in.end_offset >= tail.start;
}

// The bytes that an input holding back keeps: `reach`, rounded up to whole
// lines of 64 bytes, so that the bytes read next land as a read of the
// same size would land without holding back.
std::size_t held_back(const InputTail& tail) { return (tail.reach + 63) / 64 * 64; }

// Hands out the bytes read as far as the tail lets: up to its start where
// it is known, else up to the last `reach` bytes while the end is unread.
void hand_out(InputStream& in) {
    std::uint64_t limit = held_offset(in);
    const InputTail& tail = in.tail;
    if (tail.find != nullptr && !tail.reading) {
        if (tail.start != UnknownOffset)
            limit = limit < tail.start ? limit : tail.start;
        else if (tail.holding)
            limit = limit > held_back(tail) ? limit - held_back(tail) : 0;
    }
    if (limit > in.end_offset) {
        in.end += limit - in.end_offset;
        in.end_offset = limit;
    }
}

// The tail, from the `size` bytes at last that end the input at offset
// `end_offset` (all bytes from the start of the input, or at least reach).
void find_tail(InputStream& in, const unsigned char* last, std::size_t size, std::uint64_t end_offset) {
    InputTail& tail = in.tail;
    std::size_t looked_at = size < tail.reach ? size : tail.reach;
    std::size_t found = tail.find(last + size - looked_at, looked_at);
    tail.size = found;
    tail.start = end_offset - found;
    tail.byte_before = found < size ? last[size - found - 1] : -1;
    // None found, or some of it handed out already: the input goes on to
    // its end, however long it has grown.
    if (found == 0 || tail.start < in.end_offset)
        tail.find = nullptr;
}

// Moves the bytes from `from` on to the start of the buffer.
void keep_from(InputStream& in, const unsigned char* from) {
    std::size_t kept = static_cast<std::size_t>(in.held - from);
    std::memmove(in.buffer, from, kept);
    in.next = in.buffer + (in.next - from);
    in.end = in.buffer + (in.end - from);
    in.held = in.buffer + kept;
}

// One read of the system into the room after `held`, and as many of the
// bytes as the tail lets handed out; false at the end of the input (a read
// error too, when it does not end the run).
bool read_more(InputStream& in) {
    // On a terminal everything written so far is shown before a read can block.
    if (StandardOutput.is_terminal)
        flush_output(StandardOutput);
    unsigned char* room = in.buffer + (in.held - in.buffer);  // an fd's bytes are in the buffer
    const unsigned char* room_end = in.buffer + (in.tail.holding ? sizeof in.buffer : StreamBufferSize);
    const auto size = static_cast<std::size_t>(room_end - room);
    ssize_t n = in.fill != nullptr ? in.fill(in.source, room, size) : read_waiting(in.fd, room, size);
    if (n > 0) {
        in.held = room + n;
        hand_out(in);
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
    if (in.tail.find != nullptr && in.tail.start == UnknownOffset) {
        // The bytes held back are the last of the input: the tail is among
        // them. An input that a read error ends has none.
        if (n < 0)
            in.tail.find = nullptr;
        else
            find_tail(in, in.buffer, static_cast<std::size_t>(in.held - in.buffer), held_offset(in));
        hand_out(in);
    }
    return false;
}

// Reads until at least n bytes are handed out from `next`, or no more can be.
void hand_out_at_least(InputStream& in, std::size_t n) {
    while (buffered(in) < n && !at_tail(in) && !in.ended && read_more(in)) {
    }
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

// Whether the input is a terminal, where a person types it: what is not
// typed yet is never held back for.
bool input_is_terminal(const InputStream& in) { return in.fd >= 0 && isatty(in.fd) == 1; }

}  // namespace

int refill_input(InputStream& in) {
    if (in.fd < 0 && in.fill == nullptr)
        return EndOfInput;  // a memory stream hands out all it may from the start
    // The bytes held back stay; those handed out go.
    keep_from(in, in.end);
    hand_out_at_least(in, 1);
    if (in.next == in.end)
        return EndOfInput;
    return *in.next++;
}

std::size_t look_ahead(InputStream& in, std::size_t n) {
    if (buffered(in) >= n || (in.fd < 0 && in.fill == nullptr) || in.ended || at_tail(in))
        return buffered(in);
    keep_from(in, in.next > in.buffer ? in.next - 1 : in.next);
    hand_out_at_least(in, n);
    return buffered(in);
}

bool input_is_character_device(const InputStream& in) {
    struct stat file {};
    return in.fd >= 0 && fstat(in.fd, &file) == 0 && S_ISCHR(file.st_mode);
}

void end_input_before_tail(InputStream& in, TailFinder find, std::size_t reach, bool hold_back) {
    in.tail = InputTail{};
    if (reach > HoldBackRoom - 32)
        return;
    in.tail.find = find;
    in.tail.reach = reach;
    // The bytes buffered and not read yet are handed out again as the tail lets.
    in.end_offset -= static_cast<std::uint64_t>(in.end - in.next);
    in.end = in.next;
    if (in.fd < 0 && in.fill == nullptr) {
        find_tail(in, in.memory, in.memory_size, in.memory_size);
        hand_out(in);
        return;
    }
    struct stat file {};
    const bool regular = fstat(in.fd, &file) == 0 && S_ISREG(file.st_mode);
    const off_t at = regular ? lseek(in.fd, 0, SEEK_CUR) : -1;  // where the byte at `held` is in the file
    if (at < 0 || file.st_size < at) {
        // A pipe, a socket or a device holds back, where it may; a terminal never.
        in.tail.holding = hold_back && !input_is_terminal(in);
        if (!in.tail.holding)
            in.tail.find = nullptr;
        hand_out(in);
        return;
    }
    const auto rest = static_cast<std::uint64_t>(file.st_size - at);
    const std::uint64_t file_end = held_offset(in) + rest;
    unsigned char* const room = in.buffer + (in.held - in.buffer);
    const auto room_size = static_cast<std::size_t>(in.buffer + StreamBufferSize - room);
    if (rest <= room_size) {
        // A file that fits in the buffer is read now, whole: its tail lies
        // among its bytes.
        while (held_offset(in) < file_end) {
            ssize_t n = read_waiting(in.fd, in.buffer + (in.held - in.buffer),
                                     static_cast<std::size_t>(file_end - held_offset(in)));
            if (n <= 0)
                break;
            in.held += n;
        }
        if (held_offset(in) == file_end)
            find_tail(in, in.next, static_cast<std::size_t>(in.held - in.next), file_end);
        else
            in.tail.find = nullptr;  // read as it comes
        hand_out(in);
        return;
    }
    // The last bytes of a longer file, read where the reads after this one
    // will put their bytes, after those buffered.
    std::size_t wanted = rest < reach ? static_cast<std::size_t>(rest) : reach;
    ssize_t n = -1;
    do
        n = pread(in.fd, room, wanted, file.st_size - static_cast<off_t>(wanted));
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(wanted)) {
        in.tail.find = nullptr;  // read as it comes
        hand_out(in);
        return;
    }
    std::size_t before = static_cast<std::size_t>(in.held - in.next);
    if (before > reach - wanted)
        before = reach - wanted;
    find_tail(in, in.held - before, before + wanted, file_end);
    hand_out(in);
}

bool read_input_tail(InputStream& in) {
    if (input_tail_size(in) == 0 || in.tail.reading || input_offset(in) != in.tail.start)
        return false;
    in.tail.reading = true;
    hand_out(in);
    return true;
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
    in.tail = InputTail{};
    in.next = in.end = in.held = in.buffer;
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
            n = read(fd, in.buffer, StreamBufferSize);
        while (n < 0 && errno == EINTR);
        if (n == 0) {
            close_input(in);
            errno = ENXIO;
            return false;
        }
        if (n > 0) {
            in.end = in.held = in.buffer + n;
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
    in.tail = InputTail{};
    in.next = in.memory;
    in.end = in.held = in.memory + size;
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
    // The tail, once known, stays where it is.
    in.tail.reading = false;
    if (in.fd < 0) {
        in.next = in.end = in.memory;
        in.end_offset = 0;
        hand_out(in);
        return true;
    }
    if (lseek(in.fd, 0, SEEK_SET) < 0)
        return false;
    in.ended = false;
    in.end_offset = 0;
    in.next = in.end = in.held = in.buffer;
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
    in.tail = InputTail{};
    in.next = in.end = in.held = in.buffer;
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
