// The OECC token of each code, by byte: the one place where these spellings
// are fixed. The token writers print them; the runner shows the codes that
// it does not carry out by the same spellings. nullptr: the byte has no
// token.
#pragma once

#include <array>
#include <cstddef>

#include "byte_path/byte_table.h"

namespace token_spellings_detail {

struct Spelling {
    unsigned char byte;
    const char* token;
};

template <std::size_t N>
constexpr std::array<const char*, 256> table_of(const Spelling (&spellings)[N]) {
    return table_by_byte([&spellings](unsigned char b) -> const char* {
        for (const Spelling& s : spellings)
            if (s.byte == b)
                return s.token;
        return nullptr;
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

constexpr auto CodeTokens = token_spellings_detail::table_of(token_spellings_detail::CodeSpellings);
constexpr auto InformationTokens =
    token_spellings_detail::table_of(token_spellings_detail::InformationSpellings);
constexpr auto ScriptTokens = token_spellings_detail::table_of(token_spellings_detail::ScriptSpellings);

constexpr auto FileTokens = token_spellings_detail::table_of(token_spellings_detail::FileSpellings);
constexpr auto LineTokens = token_spellings_detail::table_of(token_spellings_detail::LineSpellings);
constexpr auto VideoTokens = token_spellings_detail::table_of(token_spellings_detail::VideoSpellings);

constexpr const char* code_token(unsigned char code) { return CodeTokens[code]; }
constexpr const char* f_code_token(unsigned char selector) { return InformationTokens[selector]; }
constexpr const char* o_code_token(unsigned char letter) { return ScriptTokens[letter]; }
constexpr const char* p_code_token(unsigned char letter) { return FileTokens[letter]; }
constexpr const char* p_line_token(unsigned char letter) { return LineTokens[letter]; }
constexpr const char* video_token(unsigned char code) { return VideoTokens[code]; }
