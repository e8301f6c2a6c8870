#include "compile/token_lookup.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "oansi/codes.h"
#include "oecc/colour_names.h"
#include "oecc/colour_token.h"
#include "oecc/token_spellings.h"

namespace {

// Not constexpr: a call of one of these where the tables are made stops
// the build with its name.
void a_spelling_stands_for_two_codes() {}
void a_token_is_no_bracketed_word() {}

// Room for every token: 61 codes and 180 colour words.
constexpr unsigned MaxTokens = 256;

struct TokenList {
    std::array<TokenWord, MaxTokens> tokens{};
    unsigned count = 0;

    // Two words that are the same must stand for the same code: a spelling
    // given to two codes stops the build here.
    constexpr void add(const char* text, unsigned size, const unsigned char* code, unsigned code_size,
                       bool is_colour) {
        TokenWord token{};
        for (unsigned i = 0; i < size; ++i)
            token.word.append(text[i]);
        for (unsigned i = 0; i < code_size; ++i)
            token.code[i] = code[i];
        token.code_size = static_cast<unsigned char>(code_size);
        token.is_colour = is_colour;
        for (unsigned i = 0; i < count; ++i) {
            if (!same_word(tokens[i].word, token.word))
                continue;
            if (!same_code(tokens[i], token))
                a_spelling_stands_for_two_codes();
            return;
        }
        tokens[count++] = token;
    }

    // A token text of a writer's table, "[word]": the word between its brackets.
    template <unsigned Room>
    constexpr void add_written(const FixedText<Room>& text, const unsigned char* code, unsigned code_size,
                               bool is_colour) {
        if (text.length < 2 || text.text[0] != '[' || text.text[text.length - 1] != ']')
            a_token_is_no_bracketed_word();
        add(text.text + 1, text.length - 2u, code, code_size, is_colour);
    }

    static constexpr bool same_word(const FixedText<TokenWordReach - 1>& a, const FixedText<TokenWordReach - 1>& b) {
        if (a.length != b.length)
            return false;
        for (unsigned i = 0; i < a.length; ++i)
            if (a.text[i] != b.text[i])
                return false;
        return true;
    }

    static constexpr bool same_code(const TokenWord& a, const TokenWord& b) {
        if (a.code_size != b.code_size)
            return false;
        for (unsigned i = 0; i < a.code_size; ++i)
            if (a.code[i] != b.code[i])
                return false;
        return true;
    }
};

// The tokens of one table of the writers: for every byte b with a token,
// the code bytes `before` and then b.
constexpr void add_table(TokenList& list, const TokenTable& table, std::initializer_list<unsigned char> before) {
    for (unsigned b = 0; b < 256; ++b) {
        if (table[b].length == 0)
            continue;
        unsigned char code[3] = {};
        unsigned size = 0;
        for (unsigned char c : before)
            code[size++] = c;
        code[size++] = static_cast<unsigned char>(b);
        list.add_written(table[b], code, size, false);
    }
}

constexpr unsigned length_of(const char* text) {
    unsigned n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// A colour word from its names: foreground, and " on " and the background
// unless background is nullptr.
constexpr void add_colour(TokenList& list, const char* foreground, const char* background, ScreenAttribute attribute) {
    FixedText<MaxTokenWord> word;
    word.append(foreground);
    if (background != nullptr)
        word.append(BackgroundJoin).append(background);
    const unsigned char code[3] = {CodeVideo, VideoAttribute, attribute};
    list.add(word.text, word.length, code, 3, true);
}

constexpr TokenList make_tokens() {
    TokenList list;
    add_table(list, CodeTokens, {});
    add_table(list, InformationTokens, {CodeInformation});
    add_table(list, ScriptTokens, {CodeScript});
    add_table(list, FileTokens, {CodeFile});
    add_table(list, LineTokens, {CodeFile, FileLineLetter});
    add_table(list, VideoTokens, {CodeVideo});
    // The colours as -e writes them, without the blink that follows a
    // blinking one: the attributes of 0 to 127.
    for (unsigned a = 0; a < 128; ++a) {
        const ColourToken token = colour_token(static_cast<ScreenAttribute>(a));
        const unsigned char code[3] = {CodeVideo, VideoAttribute, static_cast<unsigned char>(a)};
        list.add_written(token, code, 3, true);
    }
    // Then every other spelling: the second names, and a black background
    // named, which -e leaves out.
    for (unsigned a = 0; a < 128; ++a) {
        const ScreenAttribute attribute = static_cast<ScreenAttribute>(a);
        const ColourName& foreground = foreground_name(attribute);
        const ColourName& background = ColourNames[background_of(attribute)];
        for (const char* f : {foreground.written, foreground.also_read}) {
            if (f == nullptr)
                continue;
            if (background_of(attribute) == 0)
                add_colour(list, f, nullptr, attribute);
            for (const char* b : {background.written, background.also_read})
                if (b != nullptr)
                    add_colour(list, f, b, attribute);
        }
    }
    return list;
}

constexpr TokenList List = make_tokens();

static_assert(length_of(BrightColourNames[5].written) + sizeof BackgroundJoin - 1 +
                  length_of(ColourNames[5].written) == MaxTokenWord);

using namespace token_lookup_detail;
static_assert(List.count < EmptySlot && List.count * 2 <= Slots);

constexpr std::array<std::uint8_t, Slots> make_slots() {
    std::array<std::uint8_t, Slots> slots{};
    for (auto& slot : slots)
        slot = EmptySlot;
    for (unsigned i = 0; i < List.count; ++i) {
        const auto& word = List.tokens[i].word;
        unsigned char bytes[TokenWordReach] = {};
        for (unsigned k = 0; k < word.length; ++k)
            bytes[k] = static_cast<unsigned char>(word.text[k]);
        unsigned at = first_slot(bytes, word.length);
        while (slots[at] != EmptySlot)
            at = (at + 1) % Slots;
        slots[at] = static_cast<std::uint8_t>(i);
    }
    return slots;
}

}  // namespace

namespace token_lookup_detail {

constexpr std::array<TokenWord, 256> Tokens = List.tokens;
constexpr unsigned TokenCount = List.count;
constexpr std::array<std::uint8_t, Slots> TokenSlots = make_slots();

}  // namespace token_lookup_detail
