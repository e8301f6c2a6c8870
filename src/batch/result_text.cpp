/*
 * Collects what is written to standard output in a record of fixed size, by changing where the
 * stream delivers its bytes.
 */
#include "batch/result_text.h"

#include <cstring>

void append_result(ResultText& result, const char* bytes, std::size_t size) {
    std::size_t room = ResultRoom - result.size;
    if (size > room) {
        size = room;
        result.cut = true;
    }
    std::memcpy(result.text + result.size, bytes, size);
    result.size += size;
}

void write_to_result(ResultText& result) {
    // Flushed while the former destination is still set, so that earlier bytes do not land in this
    // result.
    flush_output(StandardOutput);
    result.size = 0;
    result.cut = false;
    open_output_sink(StandardOutput, &result, [](void* to, const unsigned char* bytes, std::size_t size) {
        append_result(*static_cast<ResultText*>(to), reinterpret_cast<const char*>(bytes), size);
    });
}

void stop_writing_output() {
    flush_output(StandardOutput);
    open_output_sink(StandardOutput, nullptr, nullptr);
}
