// Tables indexed by a byte, made by the compiler from a function of the
// byte: the tables of tokens and of fixed texts, and of the bytes a reader
// acts on.
#pragma once

#include <array>

// A table with one entry for every byte value b, make(b).
template <typename Make>
constexpr auto table_by_byte(Make make) {
    std::array<decltype(make(static_cast<unsigned char>(0))), 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = make(static_cast<unsigned char>(b));
    return table;
}
