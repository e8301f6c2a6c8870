// Buffered byte streams: one type for input, one for output, each backed by a
// file descriptor or by memory behind the same inline fast path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

constexpr int EndOfInput = -1;
constexpr std::size_t StreamBufferSize = 1 << 16;
// Room for the bytes that an input holds back before its tail (see
// end_input_before_tail), beside StreamBufferSize for the reads: a read of
// an input that holds back takes as much as one of any other.
constexpr std::size_t HoldBackRoom = 1 << 15;
// Standard output into a pipe is written in blocks of up to 256 KiB, into
// a pipe made to hold four of them where the system allows (see
// open_output_fd); everything else in blocks of StreamBufferSize.
constexpr std::size_t PipeBlockSize = 1 << 18;
constexpr std::size_t PipeSize = 4 * PipeBlockSize;

// A tail of an input: bytes at its end that its readers do not read as a
// part of it (see end_input_before_tail). The finder is given the last
// `size` bytes of the input, `reach` of them or all of the input where it is
// shorter, and returns how many of them the tail holds, 0 for none.
using TailFinder = std::size_t (*)(const unsigned char* last, std::size_t size);
constexpr std::uint64_t UnknownOffset = ~std::uint64_t{0};

struct InputTail {
    TailFinder find = nullptr;  // nullptr: the input goes on to its end
    std::size_t reach = 0;
    bool holding = false;  // until the end is read, the last `reach` bytes read are not handed out
    bool reading = false;  // read_input_tail: the tail is handed out too
    std::uint64_t start = UnknownOffset;  // where it begins, once known
    std::uint64_t size = 0;
    int byte_before = -1;  // the byte before it, -1 where there is none
};

struct InputStream {
    const unsigned char* next = nullptr;  // next byte to hand out
    const unsigned char* end = nullptr;   // one past the last byte handed out
    const unsigned char* held = nullptr;  // one past the last byte read: those from `end` on wait for the tail
    int fd = -1;                          // -1: a memory stream
    const char* name = "";                // for messages
    const unsigned char* memory = nullptr;  // memory stream: its bytes
    std::size_t memory_size = 0;
    bool errors_end_run = false;  // a read error is reported and ends the run
    int read_error = 0;           // else the error number of a read that failed, an end
    bool ended = false;           // the end was seen; later reads do not block again
    std::uint64_t end_offset = 0; // bytes of the input up to `end`, counted from its start
    InputTail tail;
    // A stream whose bytes the program makes of another input (see
    // open_input_made): each read asks fill(source, room, size) for them.
    void* source = nullptr;
    long (*fill)(void* source, unsigned char* room, std::size_t size) = nullptr;
    // Read StreamBufferSize at a time, and HoldBackRoom more where the
    // input holds bytes back; pages beyond those in use are never touched.
    unsigned char buffer[StreamBufferSize + HoldBackRoom];
};

struct OutputStream {
    unsigned char* next = buffer;
    unsigned char* end = buffer + StreamBufferSize;  // the end of a block: flushed when full
    int fd = -1;                      // -1: a memory stream
    // A memory stream gives its flushed bytes to take(sink, ...), when sink
    // is not nullptr. A function, not a string, so that the program itself
    // carries no string code and none of what that code may throw.
    void* sink = nullptr;
    void (*take)(void* sink, const unsigned char* bytes, std::size_t size) = nullptr;
    bool is_terminal = false;
    // The bytes are shown on a UTF-8 terminal as a PC screen draws them
    // (see draw_pc_screen), mapped on their way out.
    bool draws_pc_screen = false;
    std::uint64_t flushed = 0;  // bytes that flushes have taken from the buffer so far
    unsigned char buffer[PipeBlockSize];  // pages beyond the block in use are never touched
};

// The program's standard streams. Standard input is one buffered reader:
// the converted input when no file is named, the keyboard always (see
// platform/keyboard.h).
extern InputStream StandardInput;
extern OutputStream StandardOutput;

// Reads more bytes into the buffer; returns the first one or EndOfInput.
int refill_input(InputStream& in);

inline int get(InputStream& in) {
    if (in.next != in.end) [[likely]]
        return *in.next++;
    return refill_input(in);
}

// Gives back the byte that the last get() returned (never EndOfInput).
inline void unget(InputStream& in) { --in.next; }

// Bytes already buffered, for readers that copy runs of ordinary bytes.
inline std::size_t buffered(const InputStream& in) {
    return static_cast<std::size_t>(in.end - in.next);
}

// Where the next byte stands in the input, counted from 0 at its start.
inline std::uint64_t input_offset(const InputStream& in) {
    return in.end_offset - static_cast<std::uint64_t>(in.end - in.next);
}

// Makes at least n bytes (n at most 16) buffered from input_at(in), to be
// looked at before they are read: the unread bytes are kept, and the byte
// before them for unget(), while more are read. Waits only until the n
// bytes are there or the input ends (at the start of its tail, where it has
// one). Returns how many bytes are buffered, fewer than n only at the end.
std::size_t look_ahead(InputStream& in, std::size_t n);

// Whether the input is a device of characters (a terminal, a serial line,
// /dev/zero), whose end may never come: what it has not given yet is never
// waited for to decide about what it gave.
bool input_is_character_device(const InputStream& in);

// From the next byte on, the input ends where the tail that find sees in
// its last `reach` bytes (at most HoldBackRoom - 32) begins. Where the end of the input is known, the
// tail is known: at once for bytes in memory and for a regular file (from
// its size); for a pipe, a socket or a device once its end has been read,
// where hold_back is true, the last `reach` bytes read being held back, not
// handed out, until then (so that the first byte is handed out when `reach`
// more have arrived, or the end). Where hold_back is false, such an input
// is handed out as it arrives and has no tail; so is a terminal always.
void end_input_before_tail(InputStream& in, TailFinder find, std::size_t reach, bool hold_back);

// Where the input has been read to the start of its tail: hands out the
// tail's bytes from now on, up to the real end, and returns true; else
// (no tail, the art not read to its end, or the tail read already) false.
bool read_input_tail(InputStream& in);

// The size of the tail, 0 where none is known; and the byte before it.
inline std::uint64_t input_tail_size(const InputStream& in) {
    return in.tail.find != nullptr && in.tail.start != UnknownOffset ? in.tail.size : 0;
}
inline int byte_before_tail(const InputStream& in) { return in.tail.byte_before; }

// The buffered bytes not read yet, from input_at(in) up to input_end(in),
// for the loops that look at many at once; consume_input takes the first n
// of them as read.
inline const unsigned char* input_at(const InputStream& in) { return in.next; }
inline const unsigned char* input_end(const InputStream& in) { return in.end; }
inline void consume_input(InputStream& in, std::size_t n) { in.next += n; }

// A name that cannot be opened, or names a directory: false.
bool open_input_file(InputStream& in, const char* name);
// The same, but the open never waits (for the other end of a FIFO, the
// carrier of a line): a FIFO that nobody holds open for writing is a name
// that cannot be opened (ENXIO). The reads after it wait as usual.
bool open_input_file_at_once(InputStream& in, const char* name);
void open_input_fd(InputStream& in, int fd, const char* name);
void open_input_memory(InputStream& in, const void* bytes, std::size_t size);
// A stream of bytes that the program makes as they are read, such as the
// PC bytes of a text in UTF-8: each read puts up to `size` bytes at `room`
// by fill(source, room, size), which returns how many, at least 1 (waiting
// for them as a read of a descriptor waits), 0 at the end of its input, or
// -1 with errno set. It cannot be rewound, and its end is not known before
// it is read.
void open_input_made(InputStream& in, void* source, long (*fill)(void* source, unsigned char* room, std::size_t size),
                     const char* name);
bool rewind_input(InputStream& in);  // false when the stream cannot seek
bool close_input(InputStream& in);   // false when the close reports a failure

void flush_output(OutputStream& out);

inline void put(OutputStream& out, unsigned char c) {
    if (out.next == out.end) [[unlikely]]
        flush_output(out);
    *out.next++ = c;
}

// Makes room for n more bytes (at most StreamBufferSize), flushing when the
// buffer has less, and returns where they go: write them there, then
// commit_output the end of what was written. For codes of a few bytes, one
// check instead of one a byte.
inline unsigned char* reserve_output(OutputStream& out, std::size_t n) {
    if (static_cast<std::size_t>(out.end - out.next) < n) [[unlikely]]
        flush_output(out);
    return out.next;
}

// Takes the bytes written from the position reserve_output gave up to end.
inline void commit_output(OutputStream& out, unsigned char* end) { out.next = end; }

// The end of the room in the buffer, for loops that write many codes
// between two reservations.
inline unsigned char* output_end(const OutputStream& out) { return out.end; }

// A count of the bytes written to the stream, flushed or not, that only
// grows: what a piece of code wrote is the difference, however often the
// buffer was flushed meanwhile.
inline std::uint64_t bytes_written(const OutputStream& out) {
    return out.flushed + static_cast<std::uint64_t>(out.next - out.buffer);
}

// put_bytes for more than 16 bytes, or when they do not fit in the buffer:
// flushes as it goes.
void put_bytes_flushing(OutputStream& out, const void* bytes, std::size_t size);

// Copies up to 16 bytes with two moves that may overlap, reading nothing
// outside the source: cheaper than a call for the short texts of codes.
inline void copy_short(unsigned char* to, const unsigned char* from, std::size_t size) {
    if (size >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size > 0) {
        unsigned char first = from[0], middle = from[size / 2], last = from[size - 1];
        to[0] = first;
        to[size / 2] = middle;
        to[size - 1] = last;
    }
}

// Inline, so that the short texts of codes are copied by a few moves,
// without a call.
inline void put_bytes(OutputStream& out, const void* bytes, std::size_t size) {
    if (size <= 16 && size <= static_cast<std::size_t>(out.end - out.next)) [[likely]] {
        copy_short(out.next, static_cast<const unsigned char*>(bytes), size);
        out.next += size;
        return;
    }
    put_bytes_flushing(out, bytes, size);
}

inline void put_text(OutputStream& out, const char* text) {
    put_bytes(out, text, std::strlen(text));
}

void put_decimal(OutputStream& out, long value);

void open_output_fd(OutputStream& out, int fd);

// When the stream is a terminal and the locale's character set is UTF-8,
// everything written to it from now on reaches the terminal as a PC text
// screen shows it (platform/screen_text.h). A file, a pipe, or a terminal
// in any other locale gets the bytes exactly as written.
void draw_pc_screen(OutputStream& out);

void open_output_sink(OutputStream& out, void* sink,
                      void (*take)(void* sink, const unsigned char* bytes, std::size_t size));

// A memory stream whose flushed bytes are appended to *sink (nullptr: dropped).
inline void open_output_memory(OutputStream& out, std::string* sink) {
    open_output_sink(out, sink, [](void* to, const unsigned char* bytes, std::size_t size) {
        static_cast<std::string*>(to)->append(reinterpret_cast<const char*>(bytes), size);
    });
}

// Convenience for converters: everything they write goes to standard output.
inline void put(unsigned char c) { put(StandardOutput, c); }
inline void put_text(const char* text) { put_text(StandardOutput, text); }
