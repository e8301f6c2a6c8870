// Mode -e, the colour tokens and the token writers of ^F, ^O and ^P, run
// in-process on memory streams.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "oecc/colour_token.h"
#include "oecc/token_writers.h"
#include "support/buffer_split.h"
#include "support/reader_run.h"

namespace {

// One row of a table: name is printed on failure, input is the whole file given to the converter,
// and out is the exact text expected.
struct Case {
    const char* name;
    std::string input;
    std::string out;
};

std::string to_oecc(const std::string& input) { return run_reader(OperatingMode::OansiToOecc, input).out; }

void check_cases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(to_oecc(c->input), c->out) << c->name;
}

// Built from a count and a character, so byte(0) is a string of length 1 and not an empty one.
std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

// Runs one writer on the argument bytes, followed by a marker byte that the
// writer must leave unread; returns what it wrote.
template <typename Writer>
std::string write_token(Writer writer, const std::string& arguments) {
    // One stream serves all the calls, and each call opens it anew on its own input.
    static InputStream in;
    const std::string input = arguments + "~";
    open_input_memory(in, input.data(), input.size());
    CapturedOutput output;
    writer(in);
    // Shows both mistakes: a writer that reads too little leaves an argument byte here, and one
    // that reads too much has swallowed the marker.
    EXPECT_EQ(get(in), '~') << "argument bytes read: " << testing::PrintToString(arguments);
    return output.bytes();
}

// For every argument byte: its token from the table, else the code bytes
// and the argument unchanged.
template <typename Writer>
void check_every_argument(Writer writer, const std::string& code,
                          const std::map<int, std::string>& tokens) {
    // The writer is called with the first code byte already read, so the rest of the code must be
    // fed to it as input. For code "\x10L" and b 'X' it reads "LX", and without a token in the
    // table the expected text is "\x10LX".
    const std::string before = code.substr(1);  // ^P L: the L is an argument too
    for (int b = 0; b < 256; ++b) {
        // After a bare ^P the L only begins a longer code, whose next letter would be taken from
        // the marker. That code has its own run with "\x10L".
        if (before.empty() && code[0] == '\x10' && b == 'L')
            continue;
        auto token = tokens.find(b);
        std::string expected = token != tokens.end() ? token->second : code + byte(b);
        EXPECT_EQ(write_token(writer, before + byte(b)), expected) << "argument " << b;
    }
}

TEST(TokenWriters, EveryInformationSelector) {
    // The numbers missing from the table, such as 8, 9, 10, 13 and 19, are tested too:
    // check_every_argument expects them to come out as ^F and the byte. A selector added to the
    // writer must be added here as well.
    const std::map<int, std::string> tokens = {
        {1, "[quote]"},    {2, "[user]"},    {3, "[city]"},    {4, "[date]"},    {5, "[usercall]"},
        {6, "[fname]"},    {7, "[pause]"},   {11, "[minutes]"}, {12, "[length]"}, {14, "[hangup]"},
        {15, "[remain]"},  {16, "[timeoff]"}, {17, "[syscall]"}, {18, "[netdl]"}, {20, "[time]"},
        {21, "[ansreq]"},  {22, "[ansopt]"}, {23, "[ul]"},     {24, "[dl]"},     {25, "[ratio]"},
    };
    check_every_argument(write_f_code_token, "\x06", tokens);
}

TEST(TokenWriters, EveryScriptLetter) {
    // Capital letters only: 'r' is not 'R', and must come out as ^O and the letter.
    const std::map<int, std::string> tokens = {
        {'C', "[dos]"},  {'D', "[subdir]"}, {'F', "[onexit]"}, {'M', "[store]"},   {'N', "[readln]"},
        {'O', "[open]"}, {'P', "[post]"},   {'Q', "[quit]"},   {'R', "[menu]"},    {'S', "[display]"},
        {'T', "[top]"},  {'U', "[choice]"}, {'V', "[goto]"},
    };
    check_every_argument(write_o_code_token, "\x0f", tokens);
}

TEST(TokenWriters, EveryFileAndLineLetter) {
    check_every_argument(write_p_code_token, "\x10",
                         {{'A', "[afile]"}, {'D', "[dfile]"}, {'E', "[efile]"},
                          {'N', "[nfile]"}, {'P', "[pfile]"}, {'S', "[sfile]"}});
    // The same six letters, now naming lines instead of files. L itself is not skipped in this
    // run, so ^P L L is expected to be copied unchanged.
    check_every_argument(write_p_code_token, "\x10L",
                         {{'A', "[aline]"}, {'D', "[dline]"}, {'E', "[eline]"},
                          {'N', "[nline]"}, {'P', "[pline]"}, {'S', "[sline]"}});
}

// The menu pauses for one key in the preview, and only there: the token
// writer reads no key itself and gives back the letter, for the preview to
// make its key read after "[menu]".
TEST(TokenWriters, MenuReadsAKeyOnlyInThePreview) {
    // Two keys wait on standard input during both writer calls. They are counted afterwards, so a
    // read by either letter would show.
    TypedKeys keys("xy");
    int letter = 0;
    // The lambda keeps the letter the writer returns, which write_token would otherwise drop.
    EXPECT_EQ(write_token([&letter](InputStream& in) { letter = write_o_code_token(in); }, "R"), "[menu]");
    EXPECT_EQ(letter, 'R');
    EXPECT_EQ(write_token([&letter](InputStream& in) { letter = write_o_code_token(in); }, "S"), "[display]");
    EXPECT_EQ(letter, 'S');
    EXPECT_EQ(keys.unread(), 2u);

    // The same script through both whole modes, with two keys typed: the token mode leaves both,
    // and the preview takes one for the menu.
    for (auto [mode, unread] : {std::pair{OperatingMode::OansiToOecc, 2u}, {OperatingMode::OansiToDisplay, 1u}}) {
        ReaderRun menu = run_reader(mode, "\x0fR", "xy");
        EXPECT_EQ(menu.out, "[menu]");
        EXPECT_EQ(menu.keys_left, unread) << static_cast<int>(mode);
        EXPECT_EQ(run_reader(mode, "\x0fS", "xy").keys_left, 2u) << static_cast<int>(mode);  // no other letter reads a key
    }
    // At the end of standard input the key read returns and the preview goes on.
    EXPECT_EQ(run_reader(OperatingMode::OansiToDisplay, "\x0fR", "").out, "[menu]");
}

TEST(TokenWriters, InputEndsBeforeTheArgument) {
    // With no argument left, the bytes already read are written as they were; no token is made up
    // and the end of input is not written as a byte.
    const Case cases[] = {
        {"^F last", "a\x06", "a\x06"},
        {"^O last", "a\x0f", "a\x0f"},
        {"^P last", "a\x10", "a\x10"},
        {"^P L last", "a\x10L", "a\x10L"},
    };
    check_cases(std::begin(cases), std::end(cases));
}

// Indexed by the low three bits of an attribute, in PC colour order, so red is 4 and blue is 1.
// Bright is read with the same index when bit 3 is set. The names are compared byte for byte with
// the writer's tokens, spelling included.
const char* const Plain[8] = {"black", "blue", "green", "cyan", "red", "mangenta", "brown", "gray"};
const char* const Bright[8] = {"darkgray", "lightblue", "lightgreen", "lightcyan",
                               "lightred", "lightmangenta", "yellow", "white"};

std::string colour_token(int a) {
    CapturedOutput output;
    write_colour_token(static_cast<ScreenAttribute>(a));
    return output.bytes();
}

TEST(ColourToken, EveryAttribute) {
    // Fixed examples beside the computed ones below, so that the formula and the writer cannot be
    // wrong in the same way unnoticed.
    const struct {
        int attribute;
        const char* token;
    } examples[] = {
        {7, "[gray]"},          {8, "[darkgray]"},        {15, "[white]"},
        {0, "[black]"},         {0x1F, "[white on blue]"}, {0x4E, "[yellow on red]"},
        {0x70, "[black on gray]"}, {0x8E, "[yellow][blink]"}, {0x9C, "[lightred on blue][blink]"},
        {0xFF, "[white on gray][blink]"}, {0x5D, "[lightmangenta on mangenta]"},
    };
    for (const auto& e : examples)
        EXPECT_EQ(colour_token(e.attribute), e.token) << e.attribute;
    // Attribute 0x9C traced: bit 3 is set, so Bright[4] gives "lightred"; bits 4 to 6 hold 1,
    // which adds " on blue"; bit 7 adds a second token, making "[lightred on blue][blink]".
    for (int a = 0; a < 256; ++a) {
        std::string expected = "[";
        expected += (a & 8 ? Bright : Plain)[a & 7];
        // A black background is not named. The mask leaves out bit 7, so 0x8E, which blinks on
        // black, gives "[yellow][blink]" with no "on black".
        if (a & 0x70)
            expected += std::string(" on ") + Plain[a >> 4 & 7];
        expected += "]";
        if (a & 0x80)
            expected += "[blink]";
        EXPECT_EQ(colour_token(a), expected) << a;
    }
}

TEST(OansiToOecc, TextAndSingleByteCodes) {
    const Case cases[] = {
        {"empty input", "", ""},
        {"0 ends the conversion", bytes("ab\0cd"), "ab"},
        {"line ends and text pass", "one\r\ntwo\n", "one\r\ntwo\n"},
        {"single-byte codes",
         "\x01\x02\x03\x04\x05\x07\x08\x09\x0b\x0c",
         "[enter][ckoff][ckon][more][moreon][bell][bs][tab][moreoff][cls]"},
        {"bytes that are no codes pass",
         "\x0e\x11\x12\x13\x14\x15\x17\x18\x1a\x1b\x80\xff",
         "\x0e\x11\x12\x13\x14\x15\x17\x18\x1a\x1b\x80\xff"},
        {"tokens need no separator", "a\x0c" "b\x01" "c", "a[cls]b[enter]c"},
    };
    check_cases(std::begin(cases), std::end(cases));
}

// Every byte alone, and every byte after ^V: its token, else the bytes
// unchanged.
TEST(OansiToOecc, EveryByteAndVideoCode) {
    // The single-byte codes that have a token. Any other byte tested in the first loop must come
    // through as itself.
    const std::map<int, std::string> codes = {
        {1, "[enter]"}, {2, "[ckoff]"}, {3, "[ckon]"}, {4, "[more]"},     {5, "[moreon]"},
        {7, "[bell]"},  {8, "[bs]"},    {9, "[tab]"},  {11, "[moreoff]"}, {12, "[cls]"},
    };
    const std::map<int, std::string> video = {
        {2, "[blink]"}, {3, "[up]"}, {4, "[down]"}, {5, "[left]"}, {6, "[right]"}, {7, "[cleol]"},
    };
    // Starts at 1, since a bare 0 ends the conversion and has no output to compare.
    for (int b = 1; b < 256; ++b) {
        // These are ^F, ^O, ^P, ^V and ^Y; alone at the end of the input they would show only what
        // happens to a code cut short.
        if (b == 6 || b == 15 || b == 16 || b == 22 || b == 25)
            continue;  // codes with arguments, tested on their own
        auto token = codes.find(b);
        EXPECT_EQ(to_oecc(byte(b)), token != codes.end() ? token->second : byte(b)) << b;
    }
    // Starts at 0, unlike the loop above: after ^V a 0 is an argument, and the pair must be copied
    // whole.
    for (int v = 0; v < 256; ++v) {
        if (v == 1 || v == 8)
            continue;  // colour and cursor position take argument bytes
        // Made from a list of two characters, so the length is 2 even when v is 0.
        const std::string pair = {'\x16', static_cast<char>(v)};
        auto token = video.find(v);
        EXPECT_EQ(to_oecc(pair), token != video.end() ? token->second : pair) << v;
    }
}

TEST(OansiToOecc, CodesWithArguments) {
    // The byte after ^F, ^O or ^P belongs to that code first: ^F ^L is "[length]" and never
    // "[cls]", and ^F with a 0 does not end the conversion. What follows the code is plain text
    // again, so the word after ^O S stays as it was.
    const Case cases[] = {
        {"^F ^L is the length, not a clear", "\x06\x0c", "[length]"},
        {"^F ^A", "\x06\x01", "[quote]"},
        {"^F ^H: the writer takes the ^H", "\x06\x08" "a", "\x06\x08" "a"},
        {"^F NUL: copied, and the conversion goes on", bytes("\x06\0" "a"), bytes("\x06\0" "a")},
        {"^O S: the word follows as text", "\x0fSmenu\r\n", "[display]menu\r\n"},
        {"^O r: lower case has no token", "\x0fr", "\x0fr"},
        {"^O R reads no key here", "\x0fR" "1", "[menu]1"},
        {"^P L S", "\x10LS", "[sline]"},
        {"^P L X", "\x10LX", "\x10LX"},
        {"^P L s", "\x10Ls", "\x10Ls"},
        {"^P L high byte", "\x10L\xc4", "\x10L\xc4"},
        {"^P B", "\x10" "B", "\x10" "B"},
    };
    for (const Case& c : cases) {
        // One key is typed for every row and must remain unread, since this mode only translates,
        // even for the menu and pause codes.
        ReaderRun run = run_reader(OperatingMode::OansiToOecc, c.input, "k");
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.keys_left, 1u) << c.name;
    }
}

TEST(OansiToOecc, VideoCodes) {
    // Each code is translated by itself, with no memory of the one before: a blinking colour
    // followed by the blink code gives "[blink]" twice. The cursor position has no token, but its
    // two bytes must still be taken with it, or a row of 0x0c would become "[cls]" and a column of
    // 0 would end the conversion.
    const Case cases[] = {
        {"colour", "\x16\x01\x1f", "[white on blue]"},
        {"colour 0", bytes("\x16\x01\0"), "[black]"},
        {"colour 255", "\x16\x01\xff", "[white on gray][blink]"},
        {"blink after a blinking colour", "\x16\x01\x8e\x16\x02", "[yellow][blink][blink]"},
        {"cursor and erase", "\x16\x03\x16\x04\x16\x05\x16\x06\x16\x07", "[up][down][left][right][cleol]"},
        {"cursor position is copied", "\x16\x08\x05\x0a", "\x16\x08\x05\x0a"},
        {"cursor position bytes are never codes", bytes("\x16\x08\x0c\0" "a"), bytes("\x16\x08\x0c\0" "a")},
        {"^V ^I", "\x16\x09", "\x16\x09"},
        {"^V NUL goes on", bytes("\x16\0" "a\x0c"), bytes("\x16\0") + "a[cls]"},
        {"^V last", "a\x16", "a\x16"},
        {"^V ^A last", "\x16\x01", "\x16\x01"},
        {"^V ^H last", "\x16\x08", "\x16\x08"},
        {"^V ^H row last", "\x16\x08\x05", "\x16\x08\x05"},
    };
    check_cases(std::begin(cases), std::end(cases));
}

TEST(OansiToOecc, Repeats) {
    // A repeated byte is written as it is and not translated again. That is what lets ^Y carry a
    // code byte as text: ^Y ^F with count 1 gives a bare ^F, and the x after it is ordinary text,
    // not a selector.
    const Case cases[] = {
        {"forty dashes", "\x19-\x28", std::string(40, '-')},
        {"count 0", bytes("\x19x\0" "a"), "a"},
        {"count 255", "\x19x\xff", std::string(255, 'x')},
        {"a guarded ^F is the bare byte", "\x19\x06\x01" "x", "\x06" "x"},
        {"^L repeated is no token", "\x19\x0c\x02", "\x0c\x0c"},
        {"^Y last", "\x19", "\x19"},
        {"^Y character last", "\x19-", "\x19-"},
    };
    check_cases(std::begin(cases), std::end(cases));
}

// Wherever a read of the file ends inside a code, the text is the same as
// from memory.
TEST(OansiToOecc, CodesSplitAcrossReads) {
    // Holds codes of one, two, three and four bytes next to each other, 27 bytes in all. The
    // literals are split where a following B or e would be read as another hex digit.
    const std::string sample = "\x16\x01\x1f\x16\x08\x05\x0a\x16\x02\x06\x0c\x0fS\x10LA\x10" "B"
                               "\x19-\x03\x16\x09\x0c" "end";
    // The run from memory sets the standard, so this test shows that both ways agree; the tokens
    // themselves are checked by the tests above.
    const std::string expected = to_oecc(sample);
    TempDir dir;
    // Both ends are included. A split of 2 parts ^V ^A from its colour byte, and splits of 8 and
    // 10 fall inside the blink code and the ^F code.
    for (std::size_t split = 0; split <= sample.size(); ++split)
        EXPECT_EQ(convert_split_file(OperatingMode::OansiToOecc, sample, split, dir).out, expected) << split;
}

}  // namespace
