// Mode -o and the ANSI translation pieces that the preview and the runner
// share, run in-process on memory streams.
#include <gtest/gtest.h>

#include <string>

#include "oansi_to_ansi/ansi_translation.h"
#include "support/reader_run.h"

namespace {

// One row of a table: name is printed when the row fails, input goes in as the whole file, and out
// must match byte for byte.
struct Case {
    const char* name;
    std::string input;
    std::string out;
};

const std::string ESC = "\x1b";
// A std::string copy, so that expected texts can be joined with + and the size can be taken.
const std::string Cls = ClearScreenSequence;

std::string to_ansi(const std::string& input) { return run_reader(OperatingMode::OansiToAnsi, input).out; }

// EXPECT and not ASSERT, so one failing row does not hide the rows after it.
void check_cases(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(to_ansi(c->input), c->out) << c->name;
}

// PC colours are ANSI colours with bits 0 and 2 exchanged.
int ansi_colour(int pc) { return (pc & 2) | (pc & 1) << 2 | (pc & 4) >> 2; }

// Builds the sequence from the bits of the attribute: 0x80 blink, 0x08 bright, the low three bits
// the text colour, bits 4 to 6 the background. For 0x4E there is no blink, bright gives "1;",
// colour 6 becomes ANSI 3 and background 4 becomes ANSI 1, so the result is ESC "[0;1;33;41m".
std::string expected_sgr(int a) {
    std::string s = ESC + "[0;";
    if (a & 0x80)
        s += "5;";
    if (a & 0x08)
        s += "1;";
    s += '3';
    s += static_cast<char>('0' + ansi_colour(a & 7));
    s += ";4";
    s += static_cast<char>('0' + ansi_colour(a >> 4 & 7));
    s += 'm';
    return s;
}

// Each call has a capture of its own, so the result holds the sequence of this one attribute and
// nothing from the call before.
std::string written_attribute(int a) {
    CapturedOutput output;
    write_ansi_attribute(static_cast<ScreenAttribute>(a));
    return output.bytes();
}

TEST(AnsiTranslation, ClearScreenSequence) {
    EXPECT_EQ(Cls, ESC + "[H" + ESC + "[0;37;40m" + ESC + "[2J" + ESC + "[1;1H");
    // 3 bytes for home, 10 for the colours, 4 for the erase and 6 for the last cursor move make
    // 23.
    EXPECT_EQ(Cls.size(), 23u);
}

TEST(AnsiTranslation, EveryAttribute) {
    // Written out by hand, so that a mistake in expected_sgr cannot pass unseen by agreeing with
    // the same mistake in the writer.
    const struct {
        int attribute;
        const char* sequence;
    } examples[] = {
        {0x07, "[0;37;40m"},   {0x1F, "[0;1;37;44m"},   {0x4E, "[0;1;33;41m"},
        {0x8C, "[0;5;1;31;40m"}, {0x00, "[0;30;40m"}, {0xFF, "[0;5;1;37;47m"},
    };
    for (const auto& e : examples)
        EXPECT_EQ(written_attribute(e.attribute), ESC + e.sequence) << e.attribute;
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(written_attribute(a), expected_sgr(a)) << a;
}

TEST(OansiToAnsi, TextAndEnd) {
    // Inputs holding a 0 go through bytes(), since a std::string made from a plain literal stops
    // at the first 0. Literals are split after some escapes because \x takes every hex digit that
    // follows: "\x0c" "C" is a form feed and a C, while "\x0cC" would be one escape.
    const Case cases[] = {
        {"empty input", "", ""},
        {"0 first writes nothing", bytes("\0ab"), ""},
        {"0 in the middle ends there", bytes("ab\0c\x0c"), "ab"},
        {"text, line ends, high bytes, ^Z and ESC pass", "a\r\nb\n\xb0\xff\x1a\x1b[2J", "a\r\nb\n\xb0\xff\x1a\x1b[2J"},
        {"board codes are copied", "\x01\x02\x03\x04\x05\x07\x08\x09\x0b", "\x01\x02\x03\x04\x05\x07\x08\x09\x0b"},
        {"^L clears", "AB\x0c" "C", "AB" + Cls + "C"},
        {"^F ^B is copied", "\x06\x02", "\x06\x02"},
        {"^F ^L: the selector is read as ^L", "\x06\x0c", "\x06" + Cls},
        {"^F ^V: the selector is read as ^V", "\x06\x16\x02", "\x06" + ESC + "[5m"},
        {"^F ^Y: the selector is read as ^Y", "\x06\x19-\x03", "\x06---"},
        {"^O S and its word are copied", "\x0fSmenu.bbs ", "\x0fSmenu.bbs "},
        {"^P L A is copied", "\x10LA", "\x10LA"},
    };
    check_cases(std::begin(cases), std::end(cases));
}

TEST(OansiToAnsi, VideoCodes) {
    // Arguments are raw bytes, not digits: 0x0a 0x28 is row 10, column 40. Row 0xc8 must come out
    // as 200, which a signed char would turn into -56. A 0 after ^V is part of the code, so unlike
    // a 0 in the text it does not end the conversion.
    const Case cases[] = {
        {"attribute", "\x16\x01\x07", ESC + "[0;37;40m"},
        {"attribute 0 is black on black", bytes("\x16\x01\0x"), ESC + "[0;30;40mx"},
        {"blink", "\x16\x02", ESC + "[5m"},
        {"up, down, left, right", "\x16\x03\x16\x04\x16\x05\x16\x06", ESC + "[1A" + ESC + "[1B" + ESC + "[1D" + ESC + "[1C"},
        {"clear to end of line", "\x16\x07", ESC + "[K"},
        {"cursor 10 40", "\x16\x08\x0a\x28", ESC + "[10;40H"},
        {"cursor bytes are unsigned", "\x16\x08\xc8\x01", ESC + "[200;1H"},
        {"cursor 255 255", "\x16\x08\xff\xff", ESC + "[255;255H"},
        {"cursor 0 0", bytes("\x16\x08\0\0"), ESC + "[0;0H"},
        {"^V ^I x is copied", "\x16\x09x", "\x16\x09x"},
        {"^V 0 is copied and the conversion goes on", bytes("\x16\0ab"), bytes("\x16\0ab")},
        {"^V ^V ^B: the second ^V is no video code", "\x16\x16\x02", "\x16\x16\x02"},
        {"^V ^L: copied, the ^L is not a clear", "\x16\x0c", "\x16\x0c"},
        {"^V high byte", "\x16\xb0", "\x16\xb0"},
    };
    check_cases(std::begin(cases), std::end(cases));
}

TEST(OansiToAnsi, Repeats) {
    // The byte after ^Y is the one to repeat and the next is the count, as a raw byte: 0x28 gives
    // 40 dashes. Neither is looked at as a code, so a 0 can be repeated without ending the
    // conversion, and a count of 0 makes the whole code vanish.
    const Case cases[] = {
        {"forty dashes", "\x19-\x28", std::string(40, '-')},
        {"count 0 writes nothing", bytes("a\x19-\0b"), "ab"},
        {"count 255", "\x19=\xff", std::string(255, '=')},
        {"^L is a plain byte", "\x19\x0c\x02", "\x0c\x0c"},
        {"^V is a plain byte", "\x19\x16\x01\x01", "\x16\x01"},
        {"0 is a plain byte", bytes("\x19\0\x03z"), bytes("\0\0\0z")},
        {"^Y is a plain byte", "\x19\x19\x02", "\x19\x19"},
    };
    check_cases(std::begin(cases), std::end(cases));
}

// The input ends inside a code: the bytes of it that were read come out as
// they were, and nothing is added.
TEST(OansiToAnsi, InputEndsInsideACode) {
    const Case cases[] = {
        {"^V last", "ab\x16", "ab\x16"},
        {"^V ^A last", "\x16\x01", "\x16\x01"},
        {"^V ^H last", "\x16\x08", "\x16\x08"},
        {"^V ^H row last", "\x16\x08\x05", "\x16\x08\x05"},
        {"^Y last", "\x19", "\x19"},
        {"^Y character last", "\x19x", "\x19x"},
        {"^Y 0 last", bytes("\x19\0"), bytes("\x19\0")},
    };
    check_cases(std::begin(cases), std::end(cases));
}

// As the runner and the preview call them: right after ^V or ^Y, reading
// only the code's own bytes.
TEST(AnsiTranslation, PiecesReadOnlyTheirCode) {
    static InputStream in;
    // The codes stand here without their leading ^V or ^Y, since the pieces are called once that
    // byte has been read. The string is a named variable so that the pointer given to the stream
    // stays valid until the last get.
    const std::string input = "\x09x\x08\x02\x03y\x02z";
    open_input_memory(in, input.data(), input.size());
    CapturedOutput output;
    write_ansi_video_code(in);
    EXPECT_EQ(get(in), 'x');
    write_ansi_video_code(in);
    EXPECT_EQ(output.bytes(), "\x16\x09" + ESC + "[2;3H");
    // Takes y and the count 2, and writes "yy" behind what the capture already holds; the z must
    // still be there for the next get.
    expand_repeat_code(in);
    EXPECT_EQ(get(in), 'z');
    EXPECT_EQ(output.bytes(), "\x16\x09" + ESC + "[2;3Hyy");
    EXPECT_EQ(get(in), EndOfInput);
}

}  // namespace
