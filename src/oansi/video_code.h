// ^V codes as the readers take them: one at a time right after its ^V, and
// many at a time from the input buffer in the readers' fast runs.
#pragma once

#include <cstdint>
#include <cstring>

#include "byte_path/byte_table.h"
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

// Whether the bytes at `code` begin ^V ^A, the code that screens have most:
// both bytes tested at once, so that the fast runs take it by one test.
inline bool is_attribute_code(const unsigned char* code) {
    constexpr unsigned char attribute_code[2] = {CodeVideo, VideoAttribute};
    std::uint16_t wanted, bytes;
    std::memcpy(&wanted, attribute_code, sizeof wanted);
    std::memcpy(&bytes, code, sizeof bytes);
    return bytes == wanted;
}

// The translation of a whole video code at `code` (^V, the code byte and
// its argument bytes, all at hand), for a reader's own code and its fast
// run alike: ^V ^A a through store_attribute(q, a), a code whose fixed text
// in texts is not empty that text, ^V ^H r c through store_position(q, r,
// c), and a code byte that is no video code as read. Stores it at q, moves
// q past it, and returns how many bytes the code took. In the order of how
// often screens have them.
template <typename Texts, typename StoreAttribute, typename StorePosition>
inline unsigned store_video_code(unsigned char*& q, const unsigned char* code, const Texts& texts,
                                 StoreAttribute store_attribute, StorePosition store_position) {
    if (is_attribute_code(code)) {
        q = store_attribute(q, code[2]);
        return 3;
    }
    unsigned char byte = code[1];
    if (const auto& text = texts[byte]; text.length != 0) {
        q = store_fixed_text(q, text);
        return 2;
    }
    if (byte == VideoCursorPosition) {
        q = store_position(q, code[2], code[3]);
        return 4;
    }
    q[0] = CodeVideo;
    q[1] = byte;
    q += 2;
    return 2;
}

// Two like video codes in a row, as the cursor moves of art come (^V ^F
// ^V ^F ...), written by one store in the fast runs: the fixed text of each
// code byte twice over, empty where the code has none. Only codes without
// argument bytes have a fixed text, so that two of them take 4 bytes.
using VideoPairText = FixedText<15>;

template <const auto& Texts>
constexpr bool only_codes_without_arguments_have_texts() {
    for (unsigned code = 0; code < 256; ++code)
        if (Texts[code].length != 0 && video_argument_count(static_cast<unsigned char>(code)) != 0)
            return false;
    return true;
}

template <const auto& Texts>
constexpr auto video_pair_texts() {
    static_assert(only_codes_without_arguments_have_texts<Texts>());
    return table_by_byte([](unsigned char code) {
        const auto& text = Texts[code];
        VideoPairText pair;
        for (int time = 0; time < 2; ++time)
            for (unsigned i = 0; i < text.length; ++i)
                pair.append(text.text[i]);
        return pair;
    });
}

// At `code`, a ^V with three more bytes at hand in a fast run: when the four
// are two like codes with a fixed text, stores what store_video_code stores
// for the two, one after the other, and returns 4; else stores nothing and
// returns 0.
template <typename PairTexts>
inline unsigned store_video_pair(unsigned char*& q, const unsigned char* code, const PairTexts& pairs) {
    std::uint16_t first, second;
    std::memcpy(&first, code, sizeof first);
    std::memcpy(&second, code + 2, sizeof second);
    const VideoPairText& pair = pairs[code[1]];
    if (first != second || pair.length == 0)
        return 0;
    q = store_fixed_text(q, pair);
    return 4;
}

// ^V ^H r c as read, for the readers that have no translation of it.
inline unsigned char* store_position_as_read(unsigned char* q, unsigned char row, unsigned char column) {
    q[0] = CodeVideo;
    q[1] = VideoCursorPosition;
    q[2] = row;
    q[3] = column;
    return q + 4;
}

// Writes the video code read, through store_video_code when it is whole
// (Room: the most that it stores), else its bytes as they were read: what
// follows is read as ordinary input.
template <unsigned Room, typename Texts, typename StoreAttribute, typename StorePosition>
inline void write_video_code(const VideoCode& video, const Texts& texts, StoreAttribute store_attribute,
                             StorePosition store_position) {
    if (!video.complete)
        return write_as_read(video);
    unsigned char* q = reserve_output(StandardOutput, Room);
    store_video_code(q, video.bytes, texts, store_attribute, store_position);
    commit_output(StandardOutput, q);
}
