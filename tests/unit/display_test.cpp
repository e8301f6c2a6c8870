// Mode -d, the preview, run in-process on memory streams with typed keys.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "oansi_to_ansi/ansi_translation.h"
#include "support/buffer_split.h"
#include "support/reader_run.h"

namespace {

struct Case {
    const char* name;
    std::string input;
    std::string out;
    std::size_t keys_read = 0;
};

const std::string ESC = "\x1b";
const std::string Cls = ClearScreenSequence;

// Converts the input with `keys` waiting on standard input; checks the
// output and how many keys were taken.
void check(const Case& c, const std::string& keys = "abc") {
    ReaderRun run = run_reader(OperatingMode::OansiToDisplay, c.input, keys);
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(keys.size() - run.keys_left, c.keys_read) << c.name;
}

TEST(Display, PausesTakeOneKeyEach) {
    const Case cases[] = {
        {"empty input reads no key", "", ""},
        {"0 first reads no key", bytes("\0\x01"), ""},
        {"enter, then the text on the same line", "\x01Hi", "[enter]Hi", 1},
        {"cls: token, key, then the clear", "a\x0c" "b", "a[cls]" + Cls + "b", 1},
        {"two pauses, two keys", "\x01\x01", "[enter][enter]", 2},
        {"menu", "\x0fRYN\r\n", "[menu]YN\r\n", 1},
        {"tokens without a pause", "\x04\x02\x03\x05\x0b\x06\x07", "[more][ckoff][ckon][moreon][moreoff][pause]"},
        {"every pause", "\x01\x0c\x0fR", "[enter][cls]" + Cls + "[menu]", 3},
    };
    for (const auto& c : cases)
        check(c);
    // Two pauses with "x" and a line feed waiting: each takes one byte.
    check({"x and line feed", "\x01\x01" "done", "[enter][enter]done", 2}, "x\n");
}

// Every byte alone: the board codes as tokens, ^A and ^L with a key each,
// every other byte on the screen as it is.
TEST(Display, EveryByte) {
    const std::map<int, std::string> tokens = {
        {1, "[enter]"}, {2, "[ckoff]"},   {3, "[ckon]"},         {4, "[more]"},
        {5, "[moreon]"}, {11, "[moreoff]"}, {12, "[cls]" + Cls},
    };
    for (int b = 1; b < 256; ++b) {
        if (b == 6 || b == 15 || b == 16 || b == 22 || b == 25)
            continue;  // codes with arguments, tested on their own
        const std::string input(1, static_cast<char>(b));
        auto token = tokens.find(b);
        const std::size_t keys = b == 1 || b == 12 ? 1 : 0;
        const std::string name = "byte " + std::to_string(b);
        // Alone, a ^Z is the end-of-file mark, and shows nothing.
        const std::string shown = b == 26 ? "" : token != tokens.end() ? token->second : input;
        check({name.c_str(), input, shown, keys});
    }
}

TEST(Display, StandardInputAtItsEndDoesNotWait) {
    check({"end of keys", "\x01" "a\x0c" "b\x0fR" "c", "[enter]a[cls]" + Cls + "b[menu]c"}, "");
}

TEST(Display, ScreenAndTokens) {
    const Case cases[] = {
        {"^G ^H ^I reach the screen raw", "\x07\x08\x09", "\x07\x08\x09"},
        {"text, line ends, high bytes and ESC pass", "a\r\n\xdb\x1b\x1a\x0e", "a\r\n\xdb\x1b\x1a\x0e"},
        {"^F ^L is the length and clears nothing", "\x06\x0c", "[length]"},
        {"^F unknown selector", "\x06\x13", "\x06\x13"},
        {"^O S and its word", "\x0fSnext", "[display]next"},
        {"^O lower case", "\x0fs", "\x0fs"},
        {"^P and ^P L", "\x10" "A\x10LS\x10LX", "[afile][sline]\x10LX"},
        {"colour", "\x16\x01\x1f", ESC + "[0;1;37;44m"},
        {"cursor position", "\x16\x08\x05\x0a", ESC + "[5;10H"},
        {"video code with no translation", "\x16\x09", "\x16\x09"},
        {"repeat", "\x19=\x4f", std::string(79, '=')},
        {"repeated ^A is no pause", "\x19\x01\x02", "\x01\x01"},
        {"0 ends the preview", bytes("a\0\x01"), "a"},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(Display, InputEndsInsideACode) {
    const Case cases[] = {
        {"^V last", "a\x16", "a\x16"},
        {"^V ^A last", "\x16\x01", "\x16\x01"},
        {"^V ^H row last", "\x16\x08\x05", "\x16\x08\x05"},
        {"^Y character last", "\x19-", "\x19-"},
        {"^F last", "\x06", "\x06"},
        {"^O last", "\x0f", "\x0f"},
        {"^P L last", "\x10L", "\x10L"},
    };
    for (const auto& c : cases)
        check(c);
}

// With no file named, the converted input and the keys are one stream:
// each key read takes the next byte of the input.
TEST(Display, InputIsStandardInput) {
    const Case cases[] = {
        {"enter takes the X", "\x01X" "after", "[enter]after"},
        {"cls takes the X, then clears", "\x0cX" "after", "[cls]" + Cls + "after"},
        {"menu takes the byte after R", "\x0fRYN", "[menu]N"},
        {"a 0 taken as a key does not end the preview", bytes("\x01\0" "a"), "[enter]a"},
        {"the key read at the end returns", "a\x01", "a[enter]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run_reader_on_standard_input(OperatingMode::OansiToDisplay, c.input).out, c.out) << c.name;
}

// Wherever a read of the file ends inside a code, the screen is the same
// as from memory, and each pause still takes one key.
TEST(Display, CodesSplitAcrossReads) {
    const std::string sample = "\x16\x01\x1f\x16\x08\x05\x0a\x01\x06\x0c\x0fRx\x10LA\x19-\x03\x0c\x16\x09" "end";
    const std::string expected = run_reader(OperatingMode::OansiToDisplay, sample, "kkk").out;
    TempDir dir;
    for (std::size_t split = 0; split <= sample.size(); ++split) {
        ReaderRun run = convert_split_file(OperatingMode::OansiToDisplay, sample, split, dir, "kkk");
        EXPECT_EQ(run.out, expected) << split;
        EXPECT_EQ(run.keys_left, 0u) << split;
    }
}

}  // namespace
