// The runner's readers of script words, reply lines and menu keys.
#include <gtest/gtest.h>

#include <string>

#include "runner/script_readers.h"
#include "support/in_process.h"

namespace {

struct ScriptCase {
    const char* name;
    std::string script;
    std::string argument;
    std::string rest;  // what the runner reads next
};

std::string rest_of(InputStream& in) {
    std::string rest;
    for (int b = get(in); b != EndOfInput; b = get(in))
        rest += static_cast<char>(b);
    return rest;
}

// Reads one argument from the script, then everything left.
std::pair<std::string, std::string> read_argument(const std::string& script, bool upper) {
    static InputStream in;
    static TokenBuffer token;
    open_input_memory(in, script.data(), script.size());
    upper ? read_script_argument_upper(in, token) : read_script_argument(in, token);
    return {token.text, rest_of(in)};
}

TEST(ScriptArgument, EndsAtTheFirstByteOutsideThirtyThreeToOneTwentySeven) {
    const std::string long_word(130, 'w');
    const ScriptCase cases[] = {
        {"CR LF is consumed", "menu\r\nnext", "menu", "next"},
        {"CR eats any byte after it", "menu\rXnext", "menu", "next"},
        {"CR as the last byte", "menu\r", "menu", ""},
        {"blank is given back", "Age and more", "Age", " and more"},
        {"lone LF is given back", "name\nnext", "name", "\nnext"},
        {"byte 130 is given back", "name\x82x", "name", "\x82x"},
        {"a code is given back", "name\x01x", "name", "\x01x"},
        {"TAB is given back", "a\tb", "a", "\tb"},
        {"byte 127 belongs to the word", "a\x7f" "b c", "a\x7f" "b", " c"},
        {"empty before CR LF", "\r\nnext", "", "next"},
        {"empty before a blank", " x", "", " x"},
        {"end of script", "word", "word", ""},
        {"empty script", "", "", ""},
        {"123 characters kept, the rest is script", long_word, std::string(123, 'w'),
         std::string(7, 'w')},
    };
    for (const auto& c : cases) {
        auto [argument, rest] = read_argument(c.script, false);
        EXPECT_EQ(argument, c.argument) << c.name;
        EXPECT_EQ(rest, c.rest) << c.name;
    }
}

TEST(ScriptArgument, UpperCaseChangesOnlyLettersAndGivesBackTheByteAsRead) {
    auto [argument, rest] = read_argument("yNq1\xe1z a", true);
    EXPECT_EQ(argument, "YNQ1");
    EXPECT_EQ(rest, "\xe1z a");
}

TEST(ScriptLine, SkipsUpToAndIncludingTheLineEnd) {
    const ScriptCase cases[] = {
        {"CR LF", "skipped\r\nnext", "", "next"},
        {"LF", "skipped\nnext", "", "next"},
        {"CR and any byte", "skipped\rXnext", "", "next"},
        {"no line end", "skipped", "", ""},
    };
    for (const auto& c : cases) {
        static InputStream in;
        open_input_memory(in, c.script.data(), c.script.size());
        skip_script_line(in);
        EXPECT_EQ(rest_of(in), c.rest) << c.name;
    }
}

struct KeyCase {
    const char* name;
    std::string typed;
    std::string reply;  // for reply lines; for menu keys the key, "" for none
    std::string left;   // typed bytes still unread afterwards
};

TEST(ReplyLine, EndsAtTheLineEndAndKeepsTheRestOfALongLine) {
    const KeyCase cases[] = {
        {"two words", "two words\nX", "two words", "X"},
        {"empty line", "\nX", "", "X"},
        {"CR and one more byte", "abc\r\nX", "abc", "X"},
        {"BS is stored", "ab\bc\n", "ab\bc", ""},
        {"end of input", "partial", "partial", ""},
        {"150 characters", std::string(150, 'r') + "\nX", std::string(123, 'r'),
         std::string(27, 'r') + "\nX"},
    };
    for (const auto& c : cases) {
        TypedKeys keys(c.typed);
        RunnerState state;
        read_reply_line(state);
        EXPECT_EQ(std::string(state.token.text), c.reply) << c.name;
        EXPECT_EQ(keys.unread(), c.left.size()) << c.name;
    }
}

TEST(MenuKey, IsTheFirstByteTypedThatIsNoBlankTabOrLineEnd) {
    const KeyCase cases[] = {
        {"blanks before", "  a\n", "a", ""},
        {"empty lines before", "\n\nb\n", "b", ""},
        {"second byte ignored", "ab\n", "a", ""},
        {"BS takes the key back", "a\bb\n", "b", ""},
        {"TAB ignored", "\tx\n", "x", ""},
        {"blank ends the key, the rest stays", "a b\n", "a", "b\n"},
        {"NUL is never a key", bytes("\0c\n"), "c", ""},
        {"case is kept", "y\n", "y", ""},
        {"end of input after a key", "y", "y", ""},
        {"end of input without a key", " \n\t", "", ""},
        {"end of input after BS", "a\b", "", ""},
    };
    for (const auto& c : cases) {
        TypedKeys keys(c.typed);
        RunnerState state;
        int key = read_menu_key(state);
        std::string got = key == NoMenuKey ? "" : std::string(1, static_cast<char>(key));
        EXPECT_EQ(got, c.reply) << c.name;
        EXPECT_EQ(keys.unread(), c.left.size()) << c.name;
    }
}

TEST(MenuKey, NotesTheEndOfStandardInput) {
    TypedKeys keys("");
    RunnerState state;
    EXPECT_EQ(read_menu_key(state), NoMenuKey);
    EXPECT_TRUE(state.keyboard_ended);
}

}  // namespace
