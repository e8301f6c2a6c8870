// The tokens of OECC text as the compiler reads them: the word between the
// brackets of each, and the code that it stands for. All are made by the
// C++ compiler from the tables that the token writers print (the token
// spellings by byte, the colour tokens of every attribute), together with
// the second spellings that colour names have, so that a spelling can
// change in one place only.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "byte_path/bytes16.h"
#include "byte_path/fixed_text.h"
#include "oansi/codes.h"
#include "oecc/token_spellings.h"

// What the word of a token, and of a token misspelt, is made of: lower-case
// letters and blanks.
constexpr bool is_token_word_byte(int b) { return (b >= 'a' && b <= 'z') || b == ' '; }

// The longest word of a token: "lightmangenta on mangenta".
constexpr unsigned MaxTokenWord = 25;

// find_token reads this many bytes from the word, whatever its size: the
// caller must have them there. Those past the word do not change the answer.
constexpr unsigned TokenWordReach = 32;

struct TokenWord {
    // The word without its brackets, its bytes past the length 0: the room
    // is read whole.
    FixedText<TokenWordReach - 1> word;
    unsigned char code[3];  // the code's bytes
    unsigned char code_size;
    // A colour token: ^V ^A and the attribute. A [blink] that follows it at
    // once sets the attribute's blink bit, as -e writes a blinking colour.
    bool is_colour;
};
static_assert(sizeof(FixedText<TokenWordReach - 1>) == TokenWordReach && MaxTokenWord < TokenWordReach);

namespace token_lookup_detail {

// Eight bytes from p as one number, in the machine's order.
constexpr std::uint64_t bytes8(const unsigned char* p) {
    if (std::is_constant_evaluated()) {
        std::uint64_t n = 0;
        for (int i = 0; i < 8; ++i) {
            const int at = std::endian::native == std::endian::little ? 7 - i : i;
            n = n << 8 | p[at];
        }
        return n;
    }
    std::uint64_t n;
    std::memcpy(&n, p, sizeof n);
    return n;
}

// The first `size` bytes of such a number, the others 0.
constexpr std::uint64_t first_bytes(std::uint64_t n, std::size_t size) {
    if (size >= 8)
        return n;
    if (size == 0)
        return 0;
    return std::endian::native == std::endian::little ? n & (~std::uint64_t{0} >> (64 - 8 * size))
                                                      : n & (~std::uint64_t{0} << (64 - 8 * size));
}

constexpr unsigned SlotBits = 9;
constexpr unsigned Slots = 1u << SlotBits;
constexpr std::uint8_t EmptySlot = 0xff;

// The slot where the search for a word begins: from its first and last
// eight bytes, and its size.
constexpr unsigned first_slot(const unsigned char* word, std::size_t size) {
    std::uint64_t head = first_bytes(bytes8(word), size);
    std::uint64_t tail = size > 8 ? bytes8(word + size - 8) : 0;
    std::uint64_t h = (head * 0x9e3779b97f4a7c15u) ^ (tail * 0xc2b2ae3d27d4eb4fu) ^ size;
    return static_cast<unsigned>((h * 0xff51afd7ed558ccdu) >> (64 - SlotBits));
}

// Every token, then the tokens by slot: an index into the first, or EmptySlot.
extern const std::array<TokenWord, 256> Tokens;
extern const unsigned TokenCount;
extern const std::array<std::uint8_t, Slots> TokenSlots;

}  // namespace token_lookup_detail

// The token whose word is the `size` bytes at word, or nullptr.
inline const TokenWord* find_token(const unsigned char* word, std::size_t size) {
    using namespace token_lookup_detail;
    if (size == 0 || size > MaxTokenWord)
        return nullptr;
    const std::uint32_t wanted = (std::uint32_t{1} << size) - 1;
    const Bytes16 low = load16(word), high = load16(word + 16);
    for (unsigned at = first_slot(word, size);; at = (at + 1) % Slots) {
        const std::uint8_t index = TokenSlots[at];
        if (index == EmptySlot)
            return nullptr;
        const TokenWord& token = Tokens[index];
        const auto* text = reinterpret_cast<const unsigned char*>(token.word.text);
        const std::uint32_t same = marked_bits(low == load16(text)) | marked_bits(high == load16(text + 16)) << 16;
        if (token.word.length == size && (same & wanted) == wanted)
            return &token;
    }
}

// Whether the bytes at p, at least as many as the token of ^V ^B has, are
// that token, which sets the blink bit of a colour that it follows.
inline bool is_blink_token(const unsigned char* p) {
    const TokenText& blink = VideoTokens[VideoBlink];
    return std::memcmp(p, blink.text, blink.length) == 0;
}

constexpr unsigned BlinkTokenSize = VideoTokens[VideoBlink].length;

// What the token compiles to, stored at q, where there is room for 3 bytes;
// returns the end. A colour that blinks has its blink bit set.
inline unsigned char* store_token_code(unsigned char* q, const TokenWord& token, bool blinks) {
    q[0] = token.code[0];
    q[1] = token.code[1];
    q[2] = token.code[2] | (blinks ? AttributeBlink : 0);
    return q + token.code_size;
}

// Every token, for the search of the one that a misspelt word means: the
// codes in the order of their tables, then the colours.
inline std::span<const TokenWord> token_words() {
    return {token_lookup_detail::Tokens.data(), token_lookup_detail::TokenCount};
}
