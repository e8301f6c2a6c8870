/*
 * Keeps the queued bytes in one contiguous block, reusing the space of bytes already taken before
 * asking for more memory.
 */
#include "batch/byte_queue.h"

#include <cstdlib>
#include <cstring>

bool append_bytes(ByteQueue& queue, const void* bytes, std::size_t size) {
    if (size == 0)
        return true;  // nothing to copy, and a queue not yet given room has no place to copy it to
    if (queue.start != 0 && queue.start == queue.size)
        queue.start = queue.size = 0;
    if (queue.size + size > queue.room) {
        // Sliding the queued bytes down can make growth needless: with start 1000, size 4000 and
        // room 4096, 500 more bytes end at 3500 and the room stays.
        if (queue.start != 0) {
            std::memmove(queue.data, queue.data + queue.start, queue.size - queue.start);
            queue.size -= queue.start;
            queue.start = 0;
        }
        std::size_t room = queue.room < 4096 ? 4096 : queue.room;
        while (room < queue.size + size)
            room *= 2;
        if (room != queue.room) {
            char* grown = static_cast<char*>(std::realloc(queue.data, room));
            // A failed realloc leaves the old block in place, so what was queued is kept.
            if (grown == nullptr)
                return false;
            queue.data = grown;
            queue.room = room;
        }
    }
    std::memcpy(queue.data + queue.size, bytes, size);
    queue.size += size;
    return true;
}
