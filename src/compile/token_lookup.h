// The tokens of OECC text as the compiler reads them: the word between the
// brackets of each, and the code that it stands for. All are made by the
// C++ compiler from the tables that the token writers print (the token
// spellings by byte, the colour tokens of every attribute), together with
// the second spellings that colour names have, so that a spelling can
// change in one place only.
#pragma once

#include <cstddef>
#include <span>

#include "byte_path/fixed_text.h"

// The longest word of a token: "lightmangenta on mangenta".
constexpr unsigned MaxTokenWord = 25;

struct TokenWord {
    FixedText<MaxTokenWord> word;  // without its brackets
    unsigned char code[3];         // the code's bytes
    unsigned char code_size;
    // A colour token: ^V ^A and the attribute. A [blink] that follows it at
    // once sets the attribute's blink bit, as -e writes a blinking colour.
    bool is_colour;
};

// The token whose word is the `size` bytes at word, or nullptr.
const TokenWord* find_token(const unsigned char* word, std::size_t size);

// Every token, for the search of the one that a misspelt word means: the
// codes in the order of their tables, then the colours.
std::span<const TokenWord> token_words();
