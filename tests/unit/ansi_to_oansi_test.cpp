// The Ansi reader of modes -t and -a, run in-process on memory streams.
// Each case is also run where the reader's fast path takes it, against the
// first plain reader (plain_ansi_reader.h).
#include <gtest/gtest.h>

#include <string>

#include "ansi_to_oansi/control_sequence.h"
#include "support/reader_run.h"

namespace {

struct Case {
    const char* name;
    std::string input;
    std::string out;
    std::string err = "";
};

ReaderRun convert(const std::string& input, OperatingMode mode) { return run_reader(mode, input); }

// Plain text to put a case among: more than the 96 bytes that the fast
// path's windows need, in two lengths, so that the case stands at two places
// of a window.
const std::string Padding(100, 'x');
const std::string LongerPadding(131, 'y');

// The input where the fast path sees it: after plain text and with plain
// text after it, and twice, so that the second time a sequence is one met
// before. Its bytes mean something else there (a sequence cut off by the
// end of the input goes on into the text after it), so the run is held to
// the plain reader, not to the case.
void check_fast_path(const Case& c, OperatingMode mode) {
    bool guarded = mode == OperatingMode::AnsiToOansiGuarded;
    for (const std::string* pad : {&Padding, &LongerPadding}) {
        std::string input = *pad + c.input + *pad + c.input + *pad;
        EXPECT_TRUE(same_run(run_reader(mode, input), run_plain_ansi_reader(guarded, input)))
            << c.name << ", padded by " << pad->size() << " bytes and twice";
    }
}

void check(const Case& c, OperatingMode mode) {
    ReaderRun result = convert(c.input, mode);
    EXPECT_EQ(result.out, c.out) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    check_fast_path(c, mode);
}

const std::string ESC = "\x1b";
const std::string Up = "\x16\x03", Down = "\x16\x04", Right = "\x16\x06", Left = "\x16\x05";
std::string attribute(int a) { return std::string("\x16\x01") + static_cast<char>(a); }
const std::string Blink = "\x16\x02";

TEST(AnsiToOansi, TextAndLoneEscapes) {
    const Case cases[] = {
        {"empty input", "", ""},
        {"plain text with line ends", "ab\r\ncd\n", "ab\r\ncd\n"},
        {"byte 0 ends the conversion", bytes("ab\0cd\x1b[2J"), "ab"},
        {"byte 26 is data", "a\x1a" "b", "a\x1a" "b"},
        {"ESC last", "a" + ESC, "a" + ESC},
        {"ESC x", ESC + "x", ESC + "x"},
        {"ESC ESC [ is copied", ESC + ESC + "[2J", ESC + ESC + "[2J"},
        {"ESC 0 goes on", ESC + bytes("\0") + "ab", ESC + bytes("\0") + "ab"},
        {"high bytes", "\xb0\xdb\xff", "\xb0\xdb\xff"},
    };
    for (const auto& c : cases)
        check(c, OperatingMode::AnsiToOansi);
}

TEST(AnsiToOansi, SequenceParser) {
    const Case cases[] = {
        {"ESC [ at the end", ESC + "[", ""},
        {"cut-off values at the end", ESC + "[1;3", ""},
        {"0 abandons and the conversion goes on", ESC + "[1;3" + bytes("\0") + "AB", "AB"},
        {"up without a value", ESC + "[A", Up},
        {"up 0 means once", ESC + "[0A", Up},
        {"up 3", ESC + "[3A", Up + Up + Up},
        {"only the first value counts", ESC + "[2;5A", Up + Up},
        {"down, right, left", ESC + "[2B" + ESC + "[C" + ESC + "[2D", Down + Down + Right + Left + Left},
        {"value wraps to 0", ESC + "[65536A", Up},
        {"erase display", ESC + "[J" + ESC + "[0J" + ESC + "[2J", "\x0c\x0c\x0c"},
        {"erase line", ESC + "[K" + ESC + "[2K", "\x16\x07\x16\x07"},
        {"keyboard reassignment", ESC + "[0;68;100;13p", "", "Keyboard reassignment removed\n"},
        {"unsupported s", ESC + "[s", ESC + "[0s", "Unsupported ANSIcode: s\n"},
        {"unsupported u keeps values", ESC + "[1;2;3u", ESC + "[1;2;3u", "Unsupported ANSIcode: u\n"},
        {"private mode ends at ?", ESC + "[?7h", ESC + "[0?7h", "Unsupported ANSIcode: ?\n"},
        {"values print as signed 16-bit", ESC + "[65535s", ESC + "[-1s", "Unsupported ANSIcode: s\n"},
        {"missing values print as 0", ESC + "[;5s", ESC + "[0;5s", "Unsupported ANSIcode: s\n"},
        {"quoted reassignment ends at the quote", ESC + "[0;\"dir\"p",
         ESC + "[0;0\"dir\"p", "Unsupported ANSIcode: \"\n"},
        {"ESC as final byte", ESC + "[" + ESC + "x", ESC + "[0" + ESC + "x", "Unsupported ANSIcode: \x1b\n"},
        {"values after the tenth are dropped", ESC + "[1;2;3;4;5;6;7;8;9;10;11;12s",
         ESC + "[1;2;3;4;5;6;7;8;9;10s", "Unsupported ANSIcode: s\n"},
    };
    for (const auto& c : cases)
        check(c, OperatingMode::AnsiToOansi);
}

TEST(AnsiToOansi, ColourStateAcrossSequences) {
    // Each row runs from the start state: black on black, not bright, not blinking.
    const Case cases[] = {
        {"reset is white on black", ESC + "[m", attribute(7)},
        {"bright from the start state", ESC + "[1m", attribute(8)},
        {"reset then bright", ESC + "[0;1m", attribute(15)},
        {"later values win", ESC + "[1;0m", attribute(7)},
        {"bright red on blue", ESC + "[0m" + ESC + "[1;31;44m", attribute(7) + attribute(28)},
        {"blink follows every colour until a reset",
         ESC + "[5m" + ESC + "[32m" + ESC + "[0;32m",
         attribute(0) + Blink + attribute(2) + Blink + attribute(2)},
        {"underline and reverse change nothing", ESC + "[0;33m" + ESC + "[4m" + ESC + "[7m",
         attribute(6) + attribute(6) + attribute(6)},
        {"8 is black on black, still bright", ESC + "[1;33m" + ESC + "[8m", attribute(14) + attribute(8)},
        {"38;5;1 turns blink and bright on", ESC + "[38;5;1m", attribute(8) + Blink},
        {"values above 32767 change nothing", ESC + "[0;65535m", attribute(7)},
        {"every ANSI colour maps to its PC number", ESC + "[0;30;41m" + ESC + "[32;43m" +
         ESC + "[34;45m" + ESC + "[36;47m",
         attribute(0x40) + attribute(0x62) + attribute(0x51) + attribute(0x73)},
    };
    for (const auto& c : cases)
        check(c, OperatingMode::AnsiToOansi);
}

TEST(AnsiToOansi, CursorPosition) {
    auto position = [](int row, int column) {
        return std::string("\x16\x08") + static_cast<char>(row) + static_cast<char>(column);
    };
    const Case cases[] = {
        {"home", ESC + "[H", position(1, 1)},
        {"row only", ESC + "[5H", position(5, 1)},
        {"column only, f", ESC + "[;10f", position(1, 10)},
        {"0 and negative become 1", ESC + "[0;40000H", position(1, 1)},
        {"column 26 is 25 and a step right", ESC + "[10;26H", position(10, 25) + Right},
        {"row 26 stays", ESC + "[26;10H", position(26, 10)},
        {"row written as its low byte", ESC + "[300;2H", position(44, 2)},
        {"column 282 is written as 26", ESC + "[1;282H", position(1, 26)},
    };
    for (const auto& c : cases)
        check(c, OperatingMode::AnsiToOansi);
}

TEST(AnsiToOansi, GuardTableOverAllBytes) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        if (b == 27)
            continue;
        std::string in(1, static_cast<char>(b));
        std::string guarded;
        switch (b) {
        case 6: case 15: case 16: case 22:
            guarded = std::string("\x19") + static_cast<char>(b) + "\x01";
            break;
        case 14: case 17: case 19:
            guarded = " ";
            break;
        case 26:
            guarded = "";  // alone, the end-of-file mark (sauce_trailer_test); among text a blank
            break;
        default:
            guarded = in;
        }
        EXPECT_EQ(convert(in, OperatingMode::AnsiToOansiGuarded).out, guarded) << "byte " << b;
        EXPECT_EQ(convert(in, OperatingMode::AnsiToOansi).out, b == 26 ? "" : in) << "byte " << b;
        all += in;
    }
    for (OperatingMode mode : {OperatingMode::AnsiToOansi, OperatingMode::AnsiToOansiGuarded})
        check_fast_path(Case{"every byte but 0 and ESC", all, ""}, mode);
}

TEST(AnsiToOansi, GuardLeavesSequencesAlone) {
    const Case cases[] = {
        {"byte after ESC is not guarded", ESC + "\x06", ESC + "\x06"},
        {"final byte of an unsupported sequence is not guarded", ESC + "[\x16", ESC + "[0\x16",
         "Unsupported ANSIcode: \x16\n"},
        {"guarded bytes inside a run of text", "a\x06" "b\x1a" "c", "a\x19\x06\x01" "b c"},
    };
    for (const auto& c : cases)
        check(c, OperatingMode::AnsiToOansiGuarded);
}

TEST(AnsiToOansi, WriteRepeatedCountIsUnsigned) {
    CapturedOutput output;
    write_repeated("ab", 40000, 1);
    EXPECT_EQ(output.bytes().size(), 80000u);
    write_repeated("x", 0, 3);
    EXPECT_EQ(output.bytes().substr(80000), "xxx");
}

}  // namespace
