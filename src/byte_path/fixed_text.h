// Texts of a fixed room, and tables of them by byte, made by the compiler:
// the translations that the readers write for a byte or a code. The whole
// room is stored in one or two moves and the output goes on by the length,
// so that writing one costs no loop and no branch on its length.
#pragma once

#include <array>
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

// A table with one entry for every byte value b, make(b).
template <typename Make>
constexpr auto table_by_byte(Make make) {
    std::array<decltype(make(static_cast<unsigned char>(0))), 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = make(static_cast<unsigned char>(b));
    return table;
}
