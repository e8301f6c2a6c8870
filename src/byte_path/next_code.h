// The head of every reader's loop: past the plain bytes, and the codes that
// a fast run translates from the bytes at hand, to the next byte that the
// reader acts on by its own code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_path/bytes16.h"
#include "byte_path/plain_bytes.h"
#include "platform/stream.h"

// Why a reader stopped: at the end of its input, or at a 0 byte where a new
// character or code was expected, the reading rule that every reader
// shares. `input` is the stream read last: the runner's may be another file
// than the one it began with.
struct ReaderStop {
    InputStream* input = nullptr;
    bool at_nul = false;
    std::uint64_t nul_offset = 0;  // counted from 0 in that input
};

// Runs fast_run(in, plain), which may copy plain bytes and translate codes
// as long as it likes, then copies the plain bytes it left and reads the
// next byte. Returns that byte: 0 for a 0 byte, EndOfInput at the end of
// the input; either is the end of the stream.
template <typename FastRun>
inline int next_code(InputStream& in, const PlainBytes& plain, FastRun fast_run) {
    fast_run(in, plain);
    copy_plain_bytes(in, StandardOutput, plain);
    return get(in);
}

// The stop of a reader whose next_code gave `last`, 0 or EndOfInput.
inline ReaderStop stop_after(InputStream& in, int last) {
    if (last == 0)
        return ReaderStop{&in, true, input_offset(in) - 1};
    return ReaderStop{&in, false, 0};
}

// The loop of a reader over one stream: act(code) for every byte that
// next_code gives, until the stream is over.
template <typename FastRun, typename Act>
inline ReaderStop read_codes(InputStream& in, const PlainBytes& plain, FastRun fast_run, Act act) {
    for (;;) {
        int code = next_code(in, plain, fast_run);
        if (code <= 0)
            return stop_after(in, code);
        act(static_cast<unsigned char>(code));
    }
}

// A fast run for readers whose codes are short: copies the buffered plain
// bytes and translates the codes among them that need no more than the
// bytes at hand, flushing the output buffer when it is nearly full; returns
// before any other byte or near the end of the input buffer, leaving it to
// the reader's loop. It must write what the reader's own code writes for
// the same bytes.
//
// translate(q, code) is given a byte that is not plain, at code, with at
// least three more bytes after it. It stores the translation of the code that
// starts there, at most Room bytes, at q, moves q past it and returns how
// many bytes the code took; or it returns 0 and stores nothing, leaving the
// code to the reader's loop.
template <unsigned Room, typename Translate>
inline void copy_plain_and_codes(InputStream& in, const PlainBytes& plain, Translate translate) {
    const unsigned char* const start = input_at(in);
    const unsigned char* p = start;
    const unsigned char* const end = input_end(in);
    unsigned char* q = reserve_output(StandardOutput, 0);
    unsigned char* room_end = output_end(StandardOutput);
    // 64 bytes at a time, the bytes below 32 among them marked at once; up
    // to 16 bytes are read past the 64, and at most Room stored for each byte.
    constexpr std::ptrdiff_t WindowRoom = 64 * Room;
    static_assert(WindowRoom <= static_cast<std::ptrdiff_t>(StreamBufferSize) / 2);
    while (end - p >= 80) {
        if (room_end - q < WindowRoom) [[unlikely]] {
            commit_output(StandardOutput, q);
            flush_output(StandardOutput);
            q = reserve_output(StandardOutput, WindowRoom);
            room_end = output_end(StandardOutput);
        }
        const unsigned char* const w = p;
        std::uint64_t control = mark_controls(w);
        unsigned at = 0;  // p - w
        bool done = false;
        while (at < 61) {  // a code of 4 bytes still lies within the 64
            at = copy_to_mark(w, control, at, q);
            if (at >= 61)
                break;  // the rest in a new window
            unsigned char byte = w[at];
            if (plain[byte]) {
                *q++ = byte;
                ++at;
                continue;
            }
            unsigned taken = translate(q, w + at);
            if (taken == 0) {
                done = true;
                break;
            }
            at += taken;
        }
        p = w + at;
        if (done)
            break;
    }
    commit_output(StandardOutput, q);
    consume_input(in, static_cast<std::size_t>(p - start));
}
