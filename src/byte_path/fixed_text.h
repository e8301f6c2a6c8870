// Texts of a fixed room, made by the compiler into tables by byte
// (byte_table.h): the translations that the readers write for a byte or a
// code. The whole room is stored in one or two moves and the output goes on
// by the length, so that writing one costs no loop and no branch on its
// length.
#pragma once

#include <cstring>

// At most Room bytes of text, then its length: Room + 1 bytes, all stored
// at once.
template <unsigned Room>
struct FixedText {
    char text[Room] = {};
    unsigned char length = 0;

    constexpr FixedText& append(char c) {
        text[length++] = c;
        return *this;
    }
    constexpr FixedText& append(const char* t) {
        while (*t != 0)
            append(*t++);
        return *this;
    }
};

// What storing a FixedText<Room> writes, its length byte included; the
// bytes past the text are left for the next write to cover.
template <unsigned Room>
constexpr unsigned StoredSize = sizeof(FixedText<Room>);

// Stores the text at q, where StoredSize<Room> bytes must be free, and
// returns the end of the text.
template <unsigned Room>
inline unsigned char* store_fixed_text(unsigned char* q, const FixedText<Room>& text) {
    static_assert(sizeof(FixedText<Room>) == Room + 1);
    std::memcpy(q, &text, sizeof text);
    return q + text.length;
}
