#include "compile/token_mistakes.h"

#include <cstring>

#include "compile/token_lookup.h"
#include "oecc/colour_names.h"

namespace {

// The text of a message, cut short rather than overrun.
struct MessageText {
    char* text;
    std::size_t size = 0;

    MessageText& add(const char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n && size + 1 < MistakeMessageRoom; ++i)
            text[size++] = bytes[i];
        text[size] = 0;
        return *this;
    }
    MessageText& add(const char* t) { return add(t, std::strlen(t)); }
    MessageText& add(const unsigned char* bytes, std::size_t n) {
        return add(reinterpret_cast<const char*>(bytes), n);
    }
    MessageText& add_token(const char* word, std::size_t n) { return add("[").add(word, n).add("]"); }
};

// What comes before the i-th of count in a list, "a, b or c" or "a, b and c".
void add_between(MessageText& message, unsigned i, unsigned count, const char* last_join) {
    if (i > 0)
        message.add(i + 1 == count ? last_join : ", ");
}

// --- colour tokens ---------------------------------------------------------

constexpr unsigned Colours = 16;  // foregrounds: 0 to 7 plain, 8 to 15 bright

const ColourName& colour_name(unsigned colour) { return foreground_name(static_cast<ScreenAttribute>(colour)); }

// A name as the source gave it, matched with the colours' names.
struct NameMatch {
    int colour = -1;  // -1: no colour's name is near
    bool exact = false;
};

// The colour of `first` to `last` - 1 whose name is the word, or else is
// nearest to it within the edits allowed (the first of those as near).
NameMatch match_colour(const unsigned char* word, std::size_t size, unsigned first, unsigned last) {
    NameMatch match;
    unsigned best = ~0u;
    for (unsigned colour = first; colour < last; ++colour) {
        for (const char* name : {colour_name(colour).written, colour_name(colour).also_read}) {
            if (name == nullptr)
                continue;
            std::size_t name_size = std::strlen(name);
            if (name_size == size && std::memcmp(name, word, size) == 0)
                return NameMatch{static_cast<int>(colour), true};
            unsigned bound = edits_allowed(size < name_size ? size : name_size);
            unsigned edits = edits_between(word, size, name, name_size, bound);
            if (edits <= bound && edits < best) {
                best = edits;
                match.colour = static_cast<int>(colour);
            }
        }
    }
    return match;
}

void add_colour_names(MessageText& message, unsigned first, unsigned last) {
    for (unsigned colour = first; colour < last; ++colour) {
        add_between(message, colour - first, last - first, " and ");
        message.add(colour_name(colour).written);
    }
}

// A word of the form "A on B" in which A or B is a colour's name, or near
// one: a colour token meant. True when it is one, with the message made.
bool find_colour_mistake(const unsigned char* word, std::size_t size, MessageText& message) {
    const std::size_t join_size = std::strlen(BackgroundJoin);
    const unsigned char* join = nullptr;
    for (std::size_t i = 0; i + join_size <= size; ++i) {
        if (std::memcmp(word + i, BackgroundJoin, join_size) == 0) {
            join = word + i;
            break;
        }
    }
    if (join == nullptr)
        return false;
    const unsigned char* background = join + join_size;
    const std::size_t foreground_size = static_cast<std::size_t>(join - word);
    const std::size_t background_size = static_cast<std::size_t>(word + size - background);
    if (foreground_size == 0 || background_size == 0 ||
        std::memchr(word, ' ', foreground_size) != nullptr || std::memchr(background, ' ', background_size) != nullptr)
        return false;

    NameMatch fore = match_colour(word, foreground_size, 0, Colours);
    NameMatch back = match_colour(background, background_size, 0, 8);
    // A bright name as the background: the plain colour of the same number.
    bool bright_background = false;
    if (!back.exact) {
        NameMatch bright = match_colour(background, background_size, 8, Colours);
        if (bright.exact) {
            back = NameMatch{bright.colour - 8, false};
            bright_background = true;
        }
    }
    if (fore.colour < 0 && back.colour < 0)
        return false;

    message.add("unknown colour token ").add_token(reinterpret_cast<const char*>(word), size).add(", kept as text");
    if (fore.colour < 0 || back.colour < 0) {
        const bool foreground_unknown = fore.colour < 0;
        message.add(": ");
        if (foreground_unknown)
            message.add(word, foreground_size);
        else
            message.add(background, background_size);
        if (foreground_unknown) {
            message.add(" is no colour; the colours are ");
            add_colour_names(message, 0, Colours);
        } else {
            message.add(" is no colour; the backgrounds are ");
            add_colour_names(message, 0, 8);
        }
        return true;
    }
    if (bright_background)
        message.add(": a background is never bright");
    message.add("; did you mean [")
        .add(colour_name(static_cast<unsigned>(fore.colour)).written)
        .add(BackgroundJoin)
        .add(colour_name(static_cast<unsigned>(back.colour)).written)
        .add("]?");
    return true;
}

// --- every other token -------------------------------------------------------

// The tokens a word is nearest to, within the edits allowed; a word with no
// blank is held against the tokens with none.
bool find_near_token(const unsigned char* word, std::size_t size, MessageText& message) {
    constexpr unsigned MaxNamed = 8;
    const TokenWord* named[MaxNamed];
    unsigned count = 0;
    unsigned best = ~0u;
    const bool has_blank = std::memchr(word, ' ', size) != nullptr;
    for (const TokenWord& token : token_words()) {
        const char* text = token.word.text;
        const std::size_t text_size = token.word.length;
        if (!has_blank && std::memchr(text, ' ', text_size) != nullptr)
            continue;
        unsigned bound = edits_allowed(size < text_size ? size : text_size);
        unsigned edits = edits_between(word, size, text, text_size, bound);
        if (edits > bound || edits > best)
            continue;
        if (edits < best) {
            best = edits;
            count = 0;
        }
        if (count < MaxNamed)
            named[count++] = &token;
    }
    if (count == 0)
        return false;
    message.add("unknown token ").add_token(reinterpret_cast<const char*>(word), size).add(", kept as text; did you mean ");
    for (unsigned i = 0; i < count; ++i) {
        add_between(message, i, count, " or ");
        message.add_token(named[i]->word.text, named[i]->word.length);
    }
    message.add("?");
    return true;
}

}  // namespace

unsigned edits_between(const unsigned char* a, std::size_t a_size, const char* b, std::size_t b_size,
                       unsigned bound) {
    constexpr std::size_t MaxSize = 40;
    const std::size_t apart = a_size > b_size ? a_size - b_size : b_size - a_size;
    if (apart > bound || a_size > MaxSize || b_size > MaxSize)
        return bound + 1;
    // Optimal string alignment: three rows of the table of edits between
    // the beginnings of a and b.
    unsigned before_last[MaxSize + 1], last[MaxSize + 1], row[MaxSize + 1];
    for (std::size_t j = 0; j <= b_size; ++j)
        last[j] = static_cast<unsigned>(j);
    for (std::size_t i = 1; i <= a_size; ++i) {
        row[0] = static_cast<unsigned>(i);
        unsigned least = row[0];
        for (std::size_t j = 1; j <= b_size; ++j) {
            const unsigned char x = a[i - 1], y = static_cast<unsigned char>(b[j - 1]);
            unsigned edits = last[j - 1] + (x != y ? 1 : 0);
            if (last[j] + 1 < edits)
                edits = last[j] + 1;
            if (row[j - 1] + 1 < edits)
                edits = row[j - 1] + 1;
            if (i > 1 && j > 1 && x == static_cast<unsigned char>(b[j - 2]) &&
                a[i - 2] == static_cast<unsigned char>(b[j - 1]) && before_last[j - 2] + 1 < edits)
                edits = before_last[j - 2] + 1;
            row[j] = edits;
            if (edits < least)
                least = edits;
        }
        if (least > bound)
            return bound + 1;
        std::memcpy(before_last, last, sizeof last);
        std::memcpy(last, row, sizeof row);
    }
    return last[b_size] <= bound ? last[b_size] : bound + 1;
}

TokenMistake find_token_mistake(const unsigned char* word, std::size_t size) {
    TokenMistake mistake;
    MessageText message{mistake.message};
    mistake.found = find_colour_mistake(word, size, message) || find_near_token(word, size, message);
    return mistake;
}
