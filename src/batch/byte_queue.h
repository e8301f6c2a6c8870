// A queue of bytes that grows as need be: what the batch and its workers
// have yet to send each other, and the batch's lines yet to be written.
#pragma once

#include <cstddef>

struct ByteQueue {
    char* data = nullptr;
    std::size_t start = 0, size = 0, room = 0;  // the bytes queued are data[start, size)
};

// Appends the bytes; false when the memory cannot be had.
bool append_bytes(ByteQueue& queue, const void* bytes, std::size_t size);

// The first n of the bytes queued are taken.
inline void take_bytes(ByteQueue& queue, std::size_t n) { queue.start += n; }

inline std::size_t queued(const ByteQueue& queue) { return queue.size - queue.start; }

inline void empty_queue(ByteQueue& queue) { queue.start = queue.size = 0; }
