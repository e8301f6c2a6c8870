// Words between brackets that are no token but look like a token misspelt:
// a word a letter or two away from a token's (`[usr]`, `[clss]`), or a
// colour token with a name that is none (`[whte on blue]`, `[white on
// purple]`, a bright background). Other bracketed words are ordinary text
// and no mistake: `[Q]uit`, `[1]`, `[hello]`.
#pragma once

#include <cstddef>

constexpr std::size_t MistakeMessageRoom = 400;

struct TokenMistake {
    bool found = false;
    // What the message says after FILE:LINE:COLUMN, naming the token meant:
    // "unknown token [usr], kept as text; did you mean [user]?"
    char message[MistakeMessageRoom] = {};
};

// The word is the `size` bytes at word, lower-case letters and blanks,
// which no token has.
TokenMistake find_token_mistake(const unsigned char* word, std::size_t size);

// How many edits (a letter put in, left out, changed, or two letters next
// to each other swapped) turn a into b; bound + 1 when it takes more than
// bound.
unsigned edits_between(const unsigned char* a, std::size_t a_size, const char* b, std::size_t b_size,
                       unsigned bound);

// The edits that a word may be away from a token's word to count as that
// token misspelt, by the shorter of the two: none up to 2 letters (`[q]`,
// `[n]` are menu text), one up to 6, two from 7.
constexpr unsigned edits_allowed(std::size_t shorter) { return shorter <= 2 ? 0 : shorter <= 6 ? 1 : 2; }
