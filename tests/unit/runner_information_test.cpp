// The ^F information codes, with and without a caller record, on a fixed
// clock (2000-01-01 00:05:00).
#include <gtest/gtest.h>

#include <string>

#include "support/runner_fakes.h"

namespace {

std::string f(unsigned char selector) { return std::string("\x06") + static_cast<char>(selector); }

struct Case {
    const char* name;
    unsigned char selector;
    std::string loaded;      // written with the record of CallerFields{}
    std::string not_loaded;  // written without lastuser.bbs
};

TEST(InformationCode, EverySelectorWithAndWithoutARecord) {
    const Case cases[] = {
        {"quote", 1, "[quote]", "[quote]"},
        {"user", 2, "Jane Doe", "[user]"},
        {"city", 3, "Springfield", "[city]"},
        {"date", 4, "01 Jan 00", "01 Jan 00"},
        {"usercall", 5, "17..", "[usercall]"},
        {"fname", 6, "Jane", "[fname]"},
        {"pause", 7, "", ""},
        {"minutes", 11, "45", "[minutes]"},
        {"length", 12, "[length]", "[length]"},
        {"remain", 15, "[remain]", "[remain]"},
        {"timeoff", 16, "[timeoff]", "[timeoff]"},
        {"syscall", 17, "[syscall]", "[syscall]"},
        {"netdl", 18, "25", "[netdl]"},
        {"time", 20, "00:05:00", "00:05:00"},
        {"ansreq", 21, "", ""},
        {"ansopt", 22, "", ""},
        {"ul", 23, "10", "[ul]"},
        {"dl", 24, "35", "[dl]"},
        {"ratio", 25, "3:1", "[ratio]"},
        {"8 is no selector and no code here", 8, f(8), f(8)},
        {"13 is no selector", 13, f(13), f(13)},
        {"19 is no selector", 19, f(19), f(19)},
        {"0 is data and the run goes on", 0, f(0), f(0)},
        {"26 is no selector", 26, f(26), f(26)},
        {"255 is no selector", 255, f(255), f(255)},
    };
    for (const auto& c : cases) {
        FakeSystem system;
        EXPECT_EQ(run_script(f(c.selector) + "|").out, c.not_loaded + "|") << c.name;
        system.caller_file = caller_file_bytes({});
        EXPECT_EQ(run_script(f(c.selector) + "|").out, c.loaded + "|") << c.name;
    }
}

TEST(InformationCode, AnswerSettingIsOnlyKept) {
    FakeSystem system;
    EXPECT_TRUE(run_script(f(21)).state.answers_required);
    EXPECT_FALSE(run_script(f(21) + f(22)).state.answers_required);
}

TEST(InformationCode, NamesAndNumbersFromTheRecord) {
    struct FieldCase {
        const char* name;
        CallerFields fields;
        std::string script;
        std::string out;
    };
    const FieldCase cases[] = {
        {"name without a blank", {.name = "Zed"}, f(6) + f(2), "ZedZed"},
        {"name that begins with a blank", {.name = " Ann"}, f(6) + "|",
         "|"},
        {"first name of 36 bytes stops at the field",
         {.name = std::string(36, 'n'), .city = "C"}, f(6),
         std::string(36, 'n')},
        {"netdl 5 up 12 down", {.ul = 5, .dl = 12}, f(18), "7"},
        {"netdl 12 up 5 down", {.ul = 12, .dl = 5}, f(18), "-7"},
        {"netdl wraps in 16 bits", {.ul = -2, .dl = 32767}, f(18),
         "-32767"},
        {"negative count", {.calls = -1}, f(5), "-1.."},
        {"ratio 0 and 0", {.ul = 0, .dl = 0}, f(25), "0:0"},
        {"ratio 3 up 10 down", {.ul = 3, .dl = 10}, f(25), "3:1"},
        {"ratio 10 up 3 down", {.ul = 10, .dl = 3}, f(25), "1:3"},
        {"ratio 40 up 8 down", {.ul = 40, .dl = 8}, f(25), "1:5"},
        {"ratio equal", {.ul = 5, .dl = 5}, f(25), "1:1"},
        {"ratio no uploads", {.ul = 0, .dl = 9}, f(25), "0:0"},
        {"ratio no downloads", {.ul = 9, .dl = 0}, f(25), "0:0"},
        {"ratio of negative counts", {.ul = -32768, .dl = -1}, f(25),
         "0:1"},
    };
    for (const auto& c : cases) {
        FakeSystem system;
        system.caller_file = caller_file_bytes(c.fields);
        EXPECT_EQ(run_script(c.script).out, c.out) << c.name;
    }
}

TEST(InformationCode, TextsNeverReadPastTheRecord) {
    FakeSystem system;
    system.caller_file = std::string(180, 'x');  // no NUL anywhere
    EXPECT_EQ(run_script(f(2)).out, std::string(180, 'x'));
    EXPECT_EQ(run_script(f(3)).out, std::string(144, 'x'));
}

TEST(InformationCode, AShortRecordCountsAsLoadedWithZeros) {
    FakeSystem system;
    system.caller_file = "Al";
    EXPECT_EQ(run_script(f(2) + f(3) + "|" + f(5) + f(25)).out, "Al|0..0:0");
}

TEST(InformationCode, DateAndTimeAreReadAtEachCode) {
    FakeSystem system;
    system.clock = {1989, 3, 5, 14, 3, 9};
    EXPECT_EQ(run_script(f(4) + " " + f(20)).out, "05 Mar 89 14:03:09");
    system.clock = {2026, 12, 31, 23, 59, 58};
    EXPECT_EQ(run_script(f(4) + " " + f(20)).out, "31 Dec 26 23:59:58");
}

TEST(InformationCode, EndOfScriptAfterTheCodeWritesItAlone) {
    FakeSystem system;
    EXPECT_EQ(run_script("a\x06").out, "a\x06");
}

}  // namespace
