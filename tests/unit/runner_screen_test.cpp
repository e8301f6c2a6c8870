// The runner's main loop: text, the screen codes, the tokens it only shows,
// and the two pauses.
#include <gtest/gtest.h>

#include <string>

#include "support/runner_fakes.h"

namespace {

const std::string ESC = "\x1b";
const std::string ClearScreen = ESC + "[H" + ESC + "[0;37;40m" + ESC + "[2J" + ESC + "[1;1H";

struct Case {
    const char* name;
    std::string script;
    std::string out;
    std::string keys = "";
    std::size_t keys_left = 0;
};

void check(const Case& c) {
    FakeSystem system;
    ScriptRun run = run_script(c.script, c.keys);
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.keys_left, c.keys_left) << c.name;
}

TEST(RunnerScreen, TextAndTheCodesOfTheScreen) {
    std::string all_high;
    for (int b = 128; b < 256; ++b)
        all_high += static_cast<char>(b);
    const Case cases[] = {
        {"empty script", "", ""},
        {"first byte 0", bytes("\0abc"), ""},
        {"CR LF text unchanged", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"0 ends the run, later commands never run", bytes("ab\0\x0fQ\x06\x0e"), "ab"},
        {"tokens of the codes only shown", "\x02\x03\x05\x0b", "[ckoff][ckon][moreon][moreoff]"},
        {"bell, backspace, TAB, ESC and others copied", "\x07\x08\x09\x0e\x1a\x1b\x11",
         "\x07\x08\x09\x0e\x1a\x1b\x11"},
        {"high bytes copied", all_high, all_high},
        {"clear screen", "a\x0c" "b", "a" + ClearScreen + "b"},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(RunnerScreen, VideoRepeatAndFileCodesThroughTheSharedWriters) {
    const Case cases[] = {
        {"colour", "\x16\x01\x1f" "x", ESC + "[0;1;37;44mx"},
        {"cursor position", "\x16\x08\xc8\x01", ESC + "[200;1H"},
        {"unrecognised video code", "\x16\x09x", "\x16\x09x"},
        {"video code then 0 goes on", bytes("\x16\0x"), bytes("\x16\0x")},
        {"^V last", "a\x16", "a\x16"},
        {"repeat", "\x19*\x03|", "***|"},
        {"repeat none", bytes("\x19*\0|"), "|"},
        {"repeat of 0 bytes goes on", bytes("\x19\0\x02|"), bytes("\0\0|")},
        {"file line token", "\x10LA", "[aline]"},
        {"unknown file letter", "\x10" "B", "\x10" "B"},
        {"file code then 0 goes on", bytes("\x10\0x"), bytes("\x10\0x")},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(RunnerScreen, PausesWaitForTheKeyboard) {
    const Case cases[] = {
        {"enter pause drops the typed line", "\x01|", "Press ENTER to continue: |", "junk\nrest",
         4},
        {"enter pause ends at end of input", "\x01|", "Press ENTER to continue: |", "no line end"},
        {"more pause reads exactly one byte", "\x04|", "More [Y,n]: |", "n\n", 1},
        {"more pause at end of input goes on", "\x04|", "More [Y,n]: |"},
        {"line end left by more ends the next enter pause", "\x04\x01|",
         "More [Y,n]: Press ENTER to continue: |", "n\nlater", 5},
    };
    for (const auto& c : cases)
        check(c);
}

}  // namespace
