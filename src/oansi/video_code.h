// ^V codes as the readers take them: one at a time right after its ^V, and
// many at a time from the input buffer in the readers' fast runs.
#pragma once

#include "byte_path/fixed_text.h"
#include "oansi/codes.h"
#include "platform/stream.h"

// One video code as read after its ^V: its bytes, the ^V included.
struct VideoCode {
    unsigned char bytes[4];  // ^V, the code byte, then the code's argument bytes
    unsigned char size;      // how many of them were read
    bool complete;           // false: the input ended inside the code

    unsigned char code() const { return bytes[1]; }
};

// Reads the code byte and the code's argument bytes, none past the end of
// the input. Any byte after ^V is a code byte here: a code byte that is no
// video code has no argument bytes.
inline VideoCode read_video_code(InputStream& in) {
    VideoCode video{{CodeVideo}, 1, false};
    int code = get(in);
    if (code == EndOfInput)
        return video;
    video.bytes[video.size++] = static_cast<unsigned char>(code);
    for (unsigned i = video_argument_count(video.code()); i > 0; --i) {
        int b = get(in);
        if (b == EndOfInput)
            return video;
        video.bytes[video.size++] = static_cast<unsigned char>(b);
    }
    video.complete = true;
    return video;
}

// Writes the bytes of the code as they were read.
inline void write_as_read(const VideoCode& video) {
    for (unsigned i = 0; i < video.size; ++i)
        put(video.bytes[i]);
}

// The same for a fast run (copy_plain_and_codes), at a byte that is not
// plain: for ^V ^A a stores store_attribute(q, a), for a ^V whose code has
// a fixed text in texts (its length not 0) that text; else returns 0.
template <typename Texts, typename StoreAttribute>
inline unsigned store_video_code(unsigned char*& q, const unsigned char* code, const Texts& texts,
                                 StoreAttribute store_attribute) {
    if (code[0] != CodeVideo)
        return 0;
    if (code[1] == VideoAttribute) {
        q = store_attribute(q, code[2]);
        return 3;
    }
    const auto& text = texts[code[1]];
    if (text.length == 0)
        return 0;  // a cursor position, or no video code
    q = store_fixed_text(q, text);
    return 2;
}
