// zorve-compile's work, run in-process on memory streams: every code that
// -e names comes back from its token, the rest of the text stays as it is,
// and misspelt tokens are reported where they stand.
#include <gtest/gtest.h>

#include <string>

#include "compile/compile_oecc.h"
#include "compile/token_lookup.h"
#include "support/buffer_split.h"
#include "support/pc_screen.h"
#include "support/reader_run.h"
#include "support/sauce_files.h"

namespace {

struct Compiled {
    std::string out;
    std::string err;
    unsigned long long mistakes = 0;
};

Compiled compile_in(InputStream& in, const CompileOptions& options) {
    CompileResult result;
    ReaderRun run = run_in_process("", [&] { result = compile_oecc(in, options); });
    return {run.out, run.err, result.mistakes};
}

Compiled compile(const std::string& source, CompileOptions options = {.source_name = "menu.oecc"}) {
    static InputStream in;
    open_input_memory(in, source.data(), source.size());
    return compile_in(in, options);
}

const CompileOptions KeepLineEnds = {.source_name = "menu.oecc", .keep_line_ends = true};
const CompileOptions Utf8 = {.source_name = "menu.oecc", .utf8 = true};
const CompileOptions Utf8KeepLineEnds = {.source_name = "menu.oecc", .keep_line_ends = true, .utf8 = true};

std::string to_oecc(const std::string& oansi) { return run_reader(OperatingMode::OansiToOecc, oansi).out; }

std::string code_of(std::initializer_list<int> bytes) {
    std::string code;
    for (int b : bytes)
        code.push_back(static_cast<char>(b));
    return code;
}

// For every byte of each table of the token writers, the code that the
// byte makes, written by -e and compiled back, is that code: the tokens
// and the compiler's lookup come from one definition, and a code with no
// token is copied as -e copies it.
TEST(Compile, EveryCodeOfTheTablesComesBackFromWhatMinusEWrites) {
    std::vector<std::string> codes;
    for (int b = 1; b < 256; ++b)
        if (b != 6 && b != 15 && b != 16 && b != 22 && b != 25)
            codes.push_back(code_of({b}));
    for (int b = 0; b < 256; ++b) {
        codes.push_back(code_of({6, b}));
        codes.push_back(code_of({15, b}));
        codes.push_back(code_of({16, 'L', b}));
        if (b != 'L')
            codes.push_back(code_of({16, b}));
        codes.push_back(code_of({22, 1, b}));  // every attribute, blink included
        if (b != 1 && b != 8)
            codes.push_back(code_of({22, b}));
        codes.push_back(code_of({22, 8, b, 255 - b}));
    }
    for (const std::string& code : codes) {
        const std::string text = to_oecc(code);
        Compiled back = compile(text, KeepLineEnds);
        EXPECT_EQ(back.out, code) << testing::PrintToString(text);
        EXPECT_EQ(back.err, "");
    }
}

struct Case {
    const char* name;
    std::string source;
    std::string out;
};

// Each case as it is, and with text after it, so that the fast run, which
// takes only what has enough bytes after it at hand, meets it too.
void check_cases(std::initializer_list<Case> cases, const CompileOptions& options = {.source_name = "menu.oecc"}) {
    const std::string after(64, '~');
    for (const Case& c : cases) {
        Compiled compiled = compile(c.source, options);
        EXPECT_EQ(compiled.out, c.out) << c.name;
        EXPECT_EQ(compiled.err, "") << c.name;
        EXPECT_EQ(compile(c.source + after, options).out, c.out + after) << c.name << ", with text after it";
    }
}

TEST(Compile, TokensBecomeCodes) {
    check_cases({
        {"a menu line", " Your choice: [menu]QNG", " Your choice: \x0fRQNG"},
        {"a command's text argument stays text", "[choice]Q[display]quiz", "\x0fUQ\x0fSquiz"},
        {"caller data", "[user] of [city]", "\x06\x02 of \x06\x03"},
        {"file and line codes", "[sfile][sline]", "\x10S\x10LS"},
        {"video codes", "[up][down][left][right][cleol]", "\x16\x03\x16\x04\x16\x05\x16\x06\x16\x07"},
        {"colours", "[gray][white on blue][black on gray]", "\x16\x01\x07\x16\x01\x1f\x16\x01\x70"},
        {"the second spellings", "[magenta][lightmagenta on magenta]", "\x16\x01\x05\x16\x01\x5d"},
        {"a black background named", "[white on black][black on black]", bytes("\x16\x01\x0f\x16\x01\0")},
        // -e writes a blinking attribute as its colour and [blink].
        {"blink right after a colour", "[yellow][blink]x", "\x16\x01\x8ex"},
        {"blink once only", "[yellow][blink][blink]", "\x16\x01\x8e\x16\x02"},
        {"blink elsewhere", "[blink][yellow] [blink]", "\x16\x02\x16\x01\x0e \x16\x02"},
        {"tokens in a row", "[cls][cls]", "\x0c\x0c"},
    });
}

TEST(Compile, TextStaysText) {
    check_cases({
        {"menu keys", "[Q]uit [N]ews [G]oodbye [1]", "[Q]uit [N]ews [G]oodbye [1]"},
        {"words that are no tokens", "[hello] [a] [x-y] [] [CLS] [Cls]", "[hello] [a] [x-y] [] [CLS] [Cls]"},
        {"brackets left open", "[cls [user [[", "[cls [user [["},
        {"a word too long for a token", std::string("[").append(40, 'a') + "]", std::string("[").append(40, 'a') + "]"},
        {"escape sequences and the PC's characters", "\x1b[1;33m\xdb\xb0\xcd\x1b[0m", "\x1b[1;33m\xdb\xb0\xcd\x1b[0m"},
        {"a 0 byte", bytes("a\0[cls]"), bytes("a\0\x0c")},
        {"a bracket closes a word, another opens a token", "[abc[cls]", "[abc\x0c"},
    });
}

// A doubled bracket before a token writes the token's text; anywhere else
// both brackets are text.
TEST(Compile, DoubledBracketBeforeATokenIsTheBracket) {
    check_cases({
        {"a token", "[[cls] clears", "[cls] clears"},
        {"a colour", "[[white on blue]", "[white on blue]"},
        {"three brackets", "[[[cls]", "[[cls]"},
        {"no token after it", "[[Q]uit [[hello]", "[[Q]uit [[hello]"},
        {"a misspelt token, said to be text", "[[usr]", "[usr]"},
        {"no blink after a doubled colour", "[[yellow][blink]", "[yellow]\x16\x02"},
    });
}

TEST(Compile, LineEndsBecomeTheBoards) {
    check_cases({
        {"LF", "one\ntwo\n\n", "one\r\ntwo\r\n\r\n"},
        {"CR LF stays", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"CR alone stays", "one\rtwo\r", "one\rtwo\r"},
        {"CR CR LF", "a\r\r\n", "a\r\r\n"},
        {"an LF first", "\nx", "\r\nx"},
        {"after a token", "[cls]\n", "\x0c\r\n"},
    });
    check_cases({{"kept", "one\ntwo\r\nthree\r", "one\ntwo\r\nthree\r"}}, KeepLineEnds);
}

// Codes already in the text, as zorve -t leaves them: copied with their
// argument bytes, in which no token is read and no line end changed.
TEST(Compile, CodesInTheTextAreCopiedWhole) {
    check_cases({
        {"a colour, then a token", "\x16\x01\x1e" "ab[cls]", "\x16\x01\x1e" "ab\x0c"},
        {"a cursor position at row 10", "\x16\x08\n\x05[user]", "\x16\x08\n\x05\x06\x02"},
        {"a bracket as a colour", "\x16\x01[cls]", "\x16\x01[cls]"},
        {"a bracket as a selector", "\x06[user]", "\x06[user]"},
        {"a bracket as a line letter", "\x10L[cls]", "\x10L[cls]"},
        {"a bracket repeated", "\x19[\x03" "cls]", "\x19[\x03" "cls]"},
        {"a video code that is none", "\x16[cls]", "\x16[cls]"},
        {"the guard of -a", "\x19\x06\x01[user]", "\x19\x06\x01\x06\x02"},
        {"codes cut by the end", "\x16\x08\x05", "\x16\x08\x05"},
        {"^P last", "\x10", "\x10"},
    });
    // A SAUCE trailer is no part of the picture: copied untouched.
    const std::string trailer = sauce_trailer({}, {"[cls] in a comment\n"});
    check_cases({{"a trailer", "[cls]art\n" + trailer, "\x0c" "art\r\n" + trailer}});
}

struct Mistake {
    const char* name;
    std::string source;
    std::string message;  // after "menu.oecc:"
};

TEST(Compile, MisspeltTokensAreReportedWhereTheyStand) {
    const Mistake mistakes[] = {
        {"a letter left out", "[usr]", "1:1: unknown token [usr], kept as text; did you mean [user]?"},
        {"a letter too many", " Hello [clss]", "1:8: unknown token [clss], kept as text; did you mean [cls]?"},
        {"two letters swapped", "\n\r\n  [dispaly]quiz",
         "3:3: unknown token [dispaly], kept as text; did you mean [display]?"},
        {"two letters away, in a long word", "[usrecal]",
         "1:1: unknown token [usrecal], kept as text; did you mean [usercall]?"},
        {"a blank in it", "[ cls]", "1:1: unknown token [ cls], kept as text; did you mean [cls]?"},
        {"two tokens as near", "[ckof]", "1:1: unknown token [ckof], kept as text; did you mean [ckoff] or [ckon]?"},
        {"a colour's name", "[grey]", "1:1: unknown token [grey], kept as text; did you mean [gray]?"},
        {"a blank too many", "[hang up]", "1:1: unknown token [hang up], kept as text; did you mean [hangup]?"},
        {"a colour misspelt", "x\n[whte on blue]",
         "2:1: unknown colour token [whte on blue], kept as text; did you mean [white on blue]?"},
        {"a bright background", "[white on yellow]",
         "1:1: unknown colour token [white on yellow], kept as text: a background is never bright; "
         "did you mean [white on brown]?"},
        {"a background that is none", "[white on purple]",
         "1:1: unknown colour token [white on purple], kept as text: purple is no colour; the backgrounds "
         "are black, blue, green, cyan, red, mangenta, brown and gray"},
        {"a foreground that is none", "[purple on blue]",
         "1:1: unknown colour token [purple on blue], kept as text: purple is no colour; the colours are "
         "black, blue, green, cyan, red, mangenta, brown, gray, darkgray, lightblue, lightgreen, lightcyan, "
         "lightred, lightmangenta, yellow and white"},
        {"after a code's line feed", "\x16\x08\n\x05[usr]", "2:2: unknown token [usr], kept as text; did you mean [user]?"},
        {"after another bracket", "ab[ [usr]", "1:5: unknown token [usr], kept as text; did you mean [user]?"},
    };
    for (const Mistake& m : mistakes) {
        Compiled compiled = compile(m.source);
        EXPECT_EQ(compiled.err, "menu.oecc:" + m.message + "\n") << m.name;
        EXPECT_EQ(compiled.mistakes, 1u) << m.name;
        // Kept as text, compiling goes on.
        EXPECT_EQ(compile(m.source, KeepLineEnds).out, m.source) << m.name;
        EXPECT_EQ(compile(m.source + "[cls]").out, compiled.out + "\x0c") << m.name;
    }
    // Near words that are ordinary text.
    for (const char* text : {"[q]", "[yes]", "[no]", "[help]", "[files]", "[exit]", "[hello on there]", "[x on y]"})
        EXPECT_EQ(compile(text).err, "") << text;
    Compiled two = compile("[usr]\n[clss]");
    EXPECT_EQ(two.mistakes, 2u);
    EXPECT_EQ(std::count(two.err.begin(), two.err.end(), '\n'), 2);
}

// As a batch compiles one source after another in one run: each from its
// own first line.
TEST(Compile, EachSourceCountsItsOwnLines) {
    EXPECT_EQ(compile("\n\n[usr]").err, "menu.oecc:3:1: unknown token [usr], kept as text; did you mean [user]?\n");
    Compiled second = compile("[usr]", {.source_name = "news.oecc"});
    EXPECT_EQ(second.err, "news.oecc:1:1: unknown token [usr], kept as text; did you mean [user]?\n");
    EXPECT_EQ(second.mistakes, 1u);
}

// The sample read from a file whose first read ends at each of its bytes in
// turn: the display file and the messages are those of the same bytes in
// memory.
void check_split_reads(const std::string& sample, const CompileOptions& options, unsigned long long mistakes) {
    TempDir dir;
    const std::string path = dir.file("split.oecc");
    for (std::size_t split = 0; split <= sample.size(); ++split) {
        const std::string source = std::string(StreamBufferSize - split, 'p') + sample;
        write_file(path, source);
        static InputStream file;
        ASSERT_TRUE(open_input_file(file, path.c_str()));
        Compiled from_file = compile_in(file, options);
        close_input(file);
        Compiled from_memory = compile(source, options);
        EXPECT_TRUE(from_file.out == from_memory.out) << split;
        EXPECT_EQ(from_file.err, from_memory.err) << split;
        EXPECT_EQ(from_file.mistakes, mistakes) << split;
    }
}

// Wherever a read of the file ends, inside a token, a doubled bracket, the
// [blink] after a colour or a code's arguments, the display file and the
// messages are the same as from memory.
TEST(Compile, TokensSplitAcrossReads) {
    check_split_reads("[yellow][blink][[cls]\r\n[lightmangenta on mangenta]\x16\x08\n\x05[usr]\n"
                      "\x19[\x02[white on purple]x\r",
                      {.source_name = "menu.oecc"}, 2);
}

// With one byte per read the fast run never has the bytes it needs at
// hand, and every byte goes through the plain loop: the display file and
// the messages must be the same as from memory.
TEST(Compile, TheFastRunWritesWhatThePlainLoopWrites) {
    std::string source = read_file(test_data("fixtures/oansi_to_oecc/bs-ansilove.e.txt"));
    for (const TokenWord& token : token_words()) {
        const std::string word(token.word.text, token.word.length);
        source += "[" + word + "][blink] [" + word + "]\n[[" + word + "] [" + word + "x] [" + word.substr(1) + "]";
    }
    source += "\x16\x08\n\x05[usr]\r\n[white on purple]\x19[\x03[[[Q]";

    Compiled one_at_a_time = read_one_byte_at_a_time(
        source, [](InputStream& in) { return compile_in(in, {.source_name = "menu.oecc"}); });

    Compiled from_memory = compile(source);
    EXPECT_EQ(one_at_a_time.out, from_memory.out);
    EXPECT_EQ(one_at_a_time.err, from_memory.err);
    EXPECT_GT(from_memory.mistakes, 100u);
}

// --- sources written in UTF-8 ------------------------------------------------

// With -8 each character is the PC byte drawn as it, by the tests' own table
// of the PC's characters: the UTF-8 text of any source of PC bytes compiles
// to what the bytes compile to, codes and their arguments, tokens, line
// ends and a SAUCE trailer among them.
TEST(CompileUtf8, EachCharacterIsThePcByteDrawnAsIt) {
    check_cases({
        {"lines and blocks", "\u2554\u2550\u2557\u2551\u2588\u2591", "\xc9\xcd\xbb\xba\xdb\xb0"},
        {"accented letters", "Caf\u00e9 \u00c7a \u00eb", "Caf\x82 \x80" "a \x89"},
        {"the glyphs of codes are the codes", "\u2660\u263b of [city]", "\x06\x02 of \x06\x03"},
        {"ASCII and its control bytes", "\x1b[0;1mA\x06\x02\t", "\x1b[0;1mA\x06\x02\t"},
        {"the house and the no-break space", "\u2302\u00a0", "\x7f\xff"},
        {"a code's argument as a character", "\u25ac\u263a\u2593[cls]", "\x16\x01\xb2\x0c"},
        {"tokens beside characters", "\u2550[yellow][blink]\u2550", "\xcd\x16\x01\x8e\xcd"},
        {"line ends", "\u2550\n\u2550\r\n", "\xcd\r\n\xcd\r\n"},
    }, Utf8);

    std::string every;
    for (int b = 1; b < 256; ++b)
        every += static_cast<char>(b);
    const std::string trailer = sauce_trailer({}, {"\xcd\xcd comment"});
    const std::string sources[] = {
        read_file(test_data("fixtures/oansi_to_oecc/bs-ansilove.e.txt")),
        read_file(test_data("corpus/cleaner/cl!-al05.ans")),
        every, every + "\n[usr]\n" + every, "[cls]art\n" + trailer,
    };
    for (const std::string& source : sources) {
        Compiled pc = compile(source, KeepLineEnds), utf8 = compile(as_pc_screen(source), Utf8KeepLineEnds);
        EXPECT_TRUE(utf8.out == pc.out) << source.substr(0, 40);
        EXPECT_EQ(utf8.err, pc.err);
        EXPECT_EQ(utf8.mistakes, pc.mistakes);
    }
}

// What is no character of the PC is kept out and reported where it stands,
// columns counted in characters; compiling goes on, and the columns of the
// line's other messages count what was kept out.
TEST(CompileUtf8, WhatThePcHasNotGotIsReportedAndKeptOut) {
    const std::string no_pc_bytes = "a source in PC bytes compiles without -8";
    struct Case {
        const char* name;
        std::string source;
        std::string out;
        std::vector<std::string> messages;  // after "menu.oecc:"
    } cases[] = {
        {"a character the PC has not got", "\u2550\u20ac\u2550", "\xcd\xcd",
         {"1:2: U+20AC is no character of the PC (code page 437), kept out"}},
        {"one beyond the first plane", "x\n\U0001F600!", "x\r\n!",
         {"2:1: U+1F600 is no character of the PC (code page 437), kept out"}},
        {"a byte that is no UTF-8", "Caf\xe9!", "Caf!", {"1:4: a byte that is no UTF-8 (\\xe9), kept out; " + no_pc_bytes}},
        {"PC bytes, one mistake for the run", "[lightcyan]\xcd\xcd\xcd\xcd\xcd[gray]", "\x16\x01\x0b\x16\x01\x07",
         {"1:12: 5 bytes that are no UTF-8 (\\xcd\\xcd\\xcd\\xcd...), kept out; " + no_pc_bytes}},
        {"a long form of a slash, a surrogate", "\xc0\xaf.\xed\xa0\x80.", "..",
         {"1:1: 2 bytes that are no UTF-8 (\\xc0\\xaf), kept out; " + no_pc_bytes,
          "1:4: 3 bytes that are no UTF-8 (\\xed\\xa0\\x80), kept out; " + no_pc_bytes}},
        {"a character cut by the end", "ok\xe2\x95", "ok", {"1:3: 2 bytes that are no UTF-8 (\\xe2\\x95), kept out; " + no_pc_bytes}},
        {"a token's column after characters", "\u2550\u2550 \u00e9 [usr]", "\xcd\xcd \x82 [usr]",
         {"1:6: unknown token [usr], kept as text; did you mean [user]?"}},
        {"and after what was kept out", "\u20ac\xff\xfe [usr]\n[usr]", " [usr]\r\n[usr]",
         {"1:1: U+20AC is no character of the PC (code page 437), kept out",
          "1:2: 2 bytes that are no UTF-8 (\\xff\\xfe), kept out; " + no_pc_bytes,
          "1:5: unknown token [usr], kept as text; did you mean [user]?",
          "2:1: unknown token [usr], kept as text; did you mean [user]?"}},
    };
    for (const Case& c : cases) {
        Compiled compiled = compile(c.source, Utf8);
        EXPECT_TRUE(compiled.out == c.out) << c.name << ": " << testing::PrintToString(compiled.out);
        std::string expected;
        for (const std::string& m : c.messages)
            expected += "menu.oecc:" + m + "\n";
        EXPECT_EQ(compiled.err, expected) << c.name;
        EXPECT_EQ(compiled.mistakes, c.messages.size()) << c.name;
        // With text after it, where the fast runs take it.
        EXPECT_TRUE(compile(c.source + std::string(64, '~'), Utf8).out == c.out + std::string(64, '~')) << c.name;
    }
    // Kept out between the letters of a word, and many times at one place
    // in it: the word's message still stands at its bracket.
    std::string source = "x [";
    for (char letter : std::string("whte on blue"))
        source += std::string(1, letter) + "\u20ac";
    source += "] [usr";
    for (int i = 0; i < 10; ++i)
        source += "\u20ac";
    source += "]";
    Compiled kept = compile(source, Utf8);
    EXPECT_EQ(kept.out, "x [whte on blue] [usr]");
    EXPECT_NE(kept.err.find("\nmenu.oecc:1:3: unknown colour token [whte on blue]"), std::string::npos) << kept.err;
    EXPECT_NE(kept.err.find("\nmenu.oecc:1:30: unknown token [usr]"), std::string::npos) << kept.err;
    EXPECT_EQ(kept.mistakes, 24u);
}

// Wherever a read of the text ends, inside a character, a run of bytes that
// are no UTF-8 or a token, the display file and the messages are those of
// the text in memory.
TEST(CompileUtf8, CharactersSplitAcrossReads) {
    check_split_reads("\u2554\u2550[yellow][blink]\u00e9\xcd\xcd\u20ac[usr]\u2660\u263b\n\u25ac\u263a\u2593\xe2\x95", Utf8, 4);
}

// Read as PC bytes, a source that plainly holds UTF-8 text (the UTF-8 form
// of a line, a block or an accented letter that the PC has) gets one
// warning that names -8, and its bytes are copied all the same; what PC
// art draws, ├│ or █░ among it, gets none.
TEST(CompileUtf8, UtfEightTextReadAsPcBytesIsWarnedOfOnce) {
    const std::string read_so = " PC bytes; with -8 the source is read as UTF-8 text";
    const Mistake warnings[] = {
        {"a double line", "\n \u2550\u2550\u2550",
         "2:2: warning: \\xe2\\x95\\x90 is \u2550 in UTF-8, copied as 3" + read_so},
        {"an accented letter", "Caf\u00e9", "1:4: warning: \\xc3\\xa9 is \u00e9 in UTF-8, copied as 2" + read_so},
        {"a pound sign", "\u00a3 5", "1:1: warning: \\xc2\\xa3 is \u00a3 in UTF-8, copied as 2" + read_so},
    };
    for (const Mistake& w : warnings) {
        Compiled compiled = compile(w.source);
        EXPECT_EQ(compiled.err, "menu.oecc:" + w.message + "\n") << w.name;
        EXPECT_EQ(compiled.mistakes, 0u) << w.name;
        EXPECT_EQ(compile(w.source, KeepLineEnds).out, w.source) << w.name;
        EXPECT_EQ(compile(w.source + std::string(64, '~')).err, compiled.err) << w.name << ", with text after it";
        EXPECT_EQ(compile(w.source, Utf8).err, "") << w.name;
    }
    const std::string quiet[] = {
        "\xc3\xb3\xc2\xb0\xdb\xb0\xc3\xc4\xe2\xc9",  // ├│┬░█░├─Γ╔
        "\u20ac \u00b3",                              // UTF-8, of what the PC has not got
        "x\xe2\x95",                                   // a lead at the end
    };
    for (const std::string& source : quiet) {
        EXPECT_EQ(compile(source).err, "") << source;
        EXPECT_EQ(compile(source + std::string(64, '~')).err, "") << source;
    }
    // Once for a source.
    Compiled twice = compile("\u2550\n\u00e9");
    EXPECT_EQ(std::count(twice.err.begin(), twice.err.end(), '\n'), 1) << twice.err;
    EXPECT_EQ(twice.out, "\xe2\x95\x90\r\n\xc3\xa9");
}

}  // namespace
