// The OECC token of each code, by byte: the one place where these spellings
// are fixed. The token writers print them; the runner shows the codes that
// it does not carry out by the same spellings. nullptr: the byte has no
// token.
#pragma once

#include <array>
#include <cstddef>

#include "byte_path/byte_table.h"
#include "byte_path/fixed_text.h"

// A token as the tables hold it: its text in place, not a pointer, so that
// the tables need no relocation when the program starts and can be written
// in one move. The longest token has 10 bytes; the bytes after a text are
// 0, so that it ends in a NUL.
using TokenText = FixedText<15>;
using TokenTable = std::array<TokenText, 256>;

namespace token_spellings_detail {

struct Spelling {
    unsigned char byte;
    const char* token;
};

template <std::size_t N>
constexpr TokenTable table_of(const Spelling (&spellings)[N]) {
    return table_by_byte([&spellings](unsigned char b) {
        TokenText text;
        for (const Spelling& s : spellings)
            if (s.byte == b)
                text.append(s.token);
        return text;
    });
}

// Codes of one byte that have a token of their own.
constexpr Spelling CodeSpellings[] = {
    {1, "[enter]"}, {2, "[ckoff]"}, {3, "[ckon]"}, {4, "[more]"},     {5, "[moreon]"},
    {7, "[bell]"},  {8, "[bs]"},    {9, "[tab]"},  {11, "[moreoff]"}, {12, "[cls]"},
};

// The selector after ^F.
constexpr Spelling InformationSpellings[] = {
    {1, "[quote]"},    {2, "[user]"},     {3, "[city]"},     {4, "[date]"},
    {5, "[usercall]"}, {6, "[fname]"},    {7, "[pause]"},    {11, "[minutes]"},
    {12, "[length]"},  {14, "[hangup]"},  {15, "[remain]"},  {16, "[timeoff]"},
    {17, "[syscall]"}, {18, "[netdl]"},   {20, "[time]"},    {21, "[ansreq]"},
    {22, "[ansopt]"},  {23, "[ul]"},      {24, "[dl]"},      {25, "[ratio]"},
};

// The letter after ^O.
constexpr Spelling ScriptSpellings[] = {
    {'C', "[dos]"},  {'D', "[subdir]"},  {'F', "[onexit]"}, {'M', "[store]"}, {'N', "[readln]"},
    {'O', "[open]"}, {'P', "[post]"},    {'Q', "[quit]"},   {'R', "[menu]"},  {'S', "[display]"},
    {'T', "[top]"},  {'U', "[choice]"},  {'V', "[goto]"},
};

// The letter after ^P.
constexpr Spelling FileSpellings[] = {
    {'A', "[afile]"}, {'D', "[dfile]"}, {'E', "[efile]"},
    {'N', "[nfile]"}, {'P', "[pfile]"}, {'S', "[sfile]"},
};

// The second letter after ^P L.
constexpr Spelling LineSpellings[] = {
    {'A', "[aline]"}, {'D', "[dline]"}, {'E', "[eline]"},
    {'N', "[nline]"}, {'P', "[pline]"}, {'S', "[sline]"},
};

// The video codes that OECC text names; the others have no token.
constexpr Spelling VideoSpellings[] = {
    {2, "[blink]"}, {3, "[up]"}, {4, "[down]"}, {5, "[left]"}, {6, "[right]"}, {7, "[cleol]"},
};

}  // namespace token_spellings_detail

inline constexpr TokenTable CodeTokens = token_spellings_detail::table_of(token_spellings_detail::CodeSpellings);
inline constexpr TokenTable InformationTokens =
    token_spellings_detail::table_of(token_spellings_detail::InformationSpellings);
inline constexpr TokenTable ScriptTokens = token_spellings_detail::table_of(token_spellings_detail::ScriptSpellings);
inline constexpr TokenTable FileTokens = token_spellings_detail::table_of(token_spellings_detail::FileSpellings);
inline constexpr TokenTable LineTokens = token_spellings_detail::table_of(token_spellings_detail::LineSpellings);
inline constexpr TokenTable VideoTokens = token_spellings_detail::table_of(token_spellings_detail::VideoSpellings);

namespace token_spellings_detail {

constexpr bool ends_in_nul(const TokenTable& table) {
    for (const TokenText& token : table)
        if (token.length >= sizeof token.text)
            return false;
    return true;
}

static_assert(ends_in_nul(CodeTokens) && ends_in_nul(InformationTokens) && ends_in_nul(ScriptTokens) &&
              ends_in_nul(FileTokens) && ends_in_nul(LineTokens) && ends_in_nul(VideoTokens));

}  // namespace token_spellings_detail

// The token of the byte in the table, or nullptr.
constexpr const char* token_in(const TokenTable& table, unsigned char b) {
    return table[b].length != 0 ? table[b].text : nullptr;
}

constexpr const char* code_token(unsigned char code) { return token_in(CodeTokens, code); }
constexpr const char* f_code_token(unsigned char selector) { return token_in(InformationTokens, selector); }
constexpr const char* o_code_token(unsigned char letter) { return token_in(ScriptTokens, letter); }
constexpr const char* p_code_token(unsigned char letter) { return token_in(FileTokens, letter); }
constexpr const char* p_line_token(unsigned char letter) { return token_in(LineTokens, letter); }
constexpr const char* video_token(unsigned char code) { return token_in(VideoTokens, code); }
