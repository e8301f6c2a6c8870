// Mode -r on the built binary, with real files in a temporary directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/process.h"
#include "support/runner_fakes.h"

namespace {

// Runs `zorve -r script.bbs` in the directory, with the script written first.
// A run that has not ended after 10 seconds is killed (status 137).
ProcessResult run_in(const TempDir& dir, const std::string& script, const std::string& input = "",
                     bool keep_stdin_open = false) {
    write_file(dir.file("script.bbs"), script);
    ProcessOptions options;
    options.cwd = dir.path();
    options.input = input;
    options.keep_stdin_open = keep_stdin_open;
    options.time_limit_ms = 10000;
    return run_zorve({"-r", "script.bbs"}, options);
}

// Standard error without the start-up line.
std::string messages(const ProcessResult& result) {
    return result.err.substr(result.err.find('\n') + 1);
}

TEST(RunnerBinary, AnswerFileSessionLeavesFourDosLinesAndASecondRunAppends) {
    TempDir dir;
    write_file(dir.file("lastuser.bbs"), caller_file_bytes({}));
    const std::string script =
        "\x0fOanswers.txt\r\nSex? \x0fRMF\r\n\x0fMSex\r\nName? \x0fNName\r\n\x0fP";
    const std::regex block(
        "\r\n  Sex: M\r\n  Name: John Smith\r\n"
        "\\* Jane Doe Springfield \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "\\d\\d \\d\\d:\\d\\d:\\d\\d\r\n");

    ProcessResult first = run_in(dir, script, "m\nJohn Smith\n");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "Sex? Name? ");
    std::string once = read_file(dir.file("answers.txt"));
    EXPECT_TRUE(std::regex_match(once, block)) << once;

    ProcessResult second = run_in(dir, script, "f\nJohn Smith\n");
    EXPECT_EQ(second.status, 0);
    std::string twice = read_file(dir.file("answers.txt"));
    ASSERT_EQ(twice.substr(0, once.size()), once);
    std::string added = twice.substr(once.size());
    EXPECT_TRUE(std::regex_match(added, std::regex(
        "\r\n  Sex: F\r\n  Name: John Smith\r\n\\* Jane Doe Springfield [^\r\n]{18}\r\n")))
        << added;
}

TEST(RunnerBinary, AnAnswerFileThatCannotBeOpenedEndsTheRun) {
    TempDir dir;
    ProcessResult result = run_in(dir, "a\x0fOmissing/answers.txt\r\nnever");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "aCouldn't opening missing/answers.txt\n");
}

TEST(RunnerBinary, CallerRecordFromTheCurrentDirectory) {
    TempDir dir;
    EXPECT_EQ(run_in(dir, "\x06\x02|\x06\x05").out, "[user]|[usercall]");
    write_file(dir.file("lastuser.bbs"), caller_file_bytes({}));
    EXPECT_EQ(run_in(dir, "\x06\x02|\x06\x05").out, "Jane Doe|17..");
    write_file(dir.file("lastuser.bbs"), "Bob");  // short: the rest counts as 0
    EXPECT_EQ(run_in(dir, "\x06\x02|\x06\x05").out, "Bob|0..");

    // A lastuser.bbs that opens but cannot be read is no record.
    std::filesystem::remove(dir.file("lastuser.bbs"));
    std::filesystem::create_directory(dir.file("lastuser.bbs"));
    ProcessResult unreadable = run_in(dir, "\x06\x02");
    EXPECT_EQ(unreadable.status, 0);
    EXPECT_EQ(unreadable.out, "[user]");
    EXPECT_EQ(messages(unreadable), "");
}

TEST(RunnerBinary, DisplayFallsBackToBbsAndFailsWithItsMessage) {
    TempDir dir;
    write_file(dir.file("next.bbs"), "in next");
    ProcessResult found = run_in(dir, "a\x0fSnext\r\nnever");
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "ain next");

    ProcessResult missing = run_in(dir, "a\x0fSnone\r\nnever");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "a");
    EXPECT_EQ(messages(missing), "Couldn't open none.bbs\n");
}

TEST(RunnerBinary, QuitWithAndWithoutAnOnExitFile) {
    TempDir dir;
    ProcessResult plain = run_in(dir, "a\x0fQnever");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, "a");
    EXPECT_EQ(messages(plain), "");

    write_file(dir.file("bye.bbs"), "bye\r\n");
    ProcessResult on_exit = run_in(dir, "\x0f" "Fbye.bbs\r\na\x0fQnever");
    EXPECT_EQ(on_exit.status, 0);
    EXPECT_EQ(on_exit.out, "abye\r\n");

    ProcessResult gone = run_in(dir, "\x0f" "Fgone.bbs\r\na\x0fQnever");
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.out, "a");
    EXPECT_EQ(messages(gone), "Couldn't open gone.bbs\n");
}

TEST(RunnerBinary, HangupSaysGoodbyeAndEndsWithStatusZero) {
    TempDir dir;
    ProcessResult result = run_in(dir, "a\x06\x0e" "never\x0fQ");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "aGoodbye for now...\n");
}

TEST(RunnerBinary, DosRunsARealCommandAndTheScriptGoesOn) {
    TempDir dir;
    // ${IFS} lets one script word hold a command with an argument.
    ProcessResult result = run_in(dir, "A\x0f" "Cecho${IFS}B\r\nC\x0f" "Ctouch${IFS}made\r\nD");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "AB\nCD");
    EXPECT_TRUE(std::filesystem::exists(dir.file("made")));
}

TEST(RunnerBinary, EndOfStandardInputEndsMenusAndTopLoops) {
    TempDir dir;
    ProcessResult menu = run_in(dir, "Choose: \x0fRYN\r\nnever");
    EXPECT_EQ(menu.status, 0);
    EXPECT_EQ(menu.out, "Choose: ");

    ProcessResult retry = run_in(dir, "Choose: \x0fRYN\r\nnever", "x\n");
    EXPECT_EQ(retry.out, "Choose: Wrong choice, retry: ");

    ProcessResult loop = run_in(dir, "Again \x01\x0fT", "\n\n");
    EXPECT_EQ(loop.status, 0);
    const std::string turn = "Again Press ENTER to continue: ";
    EXPECT_EQ(loop.out, turn + turn + turn);
}

// lastuser.bbs holds what the caller typed at logon. Stored by [post] and
// then shown by [display], a city with a ^O C in it would run as a command,
// and its line end would break the line in two.
TEST(RunnerBinary, CallerDataStoredByPostCannotBecomeCodes) {
    TempDir dir;
    write_file(dir.file("lastuser.bbs"),
               caller_file_bytes({.name = "Jane\x1b[2J\x7f Doe",
                                  .city = "Town\x0f" "Ctouch${IFS}CITY_RAN_THIS\r\n"}));
    ProcessResult result = run_in(dir, "\x0fOans\r\n\x0fP\x0fSans\r\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("CITY_RAN_THIS")));
    const std::string answers = read_file(dir.file("ans"));
    EXPECT_TRUE(std::regex_match(answers, std::regex(
        "\r\n\\* Jane\\[2J Doe TownCtouch\\$\\{IFS\\}CITY_RAN_THIS [^\r\n\x01-\x1f]{18}\r\n")))
        << answers;
    EXPECT_EQ(result.out, answers);  // shown as it is stored: text only
}

// A file that starts again as it started before, with no key or line read
// and no command run since, would go round for ever: at the end of standard
// input the run ends as at the end of the script, with it open the run
// ends with a message that names the loop.
TEST(RunnerBinary, LoopsThatNothingCanEndEnd) {
    TempDir dir;
    write_file(dir.file("b.bbs"), "b\x0fSscript.bbs\r\n");
    const std::string prompt = "Press ENTER to continue: ";
    struct Case {
        const char* name;
        std::string script;
        bool stdin_open;
        std::string out;
        int status;
        std::string messages;
    } cases[] = {
        {"[display] of itself, its pause at the end of input", "x\x01\x0fSscript\r\n", false,
         "x" + prompt, 0, ""},
        {"[top] alone", "\x0fT", false, "", 0, ""},
        {"[quit] into itself", "\x0f" "Fscript.bbs\r\nq\x0fQ", false, "qq", 0, ""},
        {"a round through two files", "a\x0fSb\r\n", false, "ab", 0, ""},
        {"[top] alone, input open", "\x0fT", true, "", 1,
         "Endless loop: [top] starts script.bbs again with no key, line or command since it "
         "last started\n"},
        {"a round through two files, input open", "a\x0fSb\r\n", true, "ab", 1,
         "Endless loop: [display] starts script.bbs again with no key, line or command since "
         "it last started\n"},
    };
    for (const Case& c : cases) {
        ProcessResult result = run_in(dir, c.script, "", c.stdin_open);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.out.substr(0, 200), c.out) << c.name;
        EXPECT_EQ(messages(result), c.messages) << c.name;
    }
}

// A loop that runs a command goes on, at the end of input too: the command
// may change what the next turn finds (here it rewrites the script).
TEST(RunnerBinary, ALoopThatRunsACommandGoesOn) {
    TempDir dir;
    write_file(dir.file("step.sh"),
               "n=$(($(cat n 2>/dev/null || echo 0) + 1)); echo $n > n; printf $n\n"
               "[ $n -lt 3 ] || printf done > script.bbs\n");
    ProcessResult result = run_in(dir, "\x0f" "Csh${IFS}step.sh\r\n\x0fSscript.bbs\r\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "123done");
}

// A name that would hold the run in open(): a FIFO with no other end is a
// file that cannot be opened, with the message of the command that opens it.
TEST(RunnerBinary, AFifoWithNoOtherEndCannotBeOpened) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.bbs").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string script;
        std::string out;
        std::string messages;
    } cases[] = {
        {"[display]", "a\x0fSfifo\r\nnever", "a", "Couldn't open fifo.bbs\n"},
        {"[quit] into the on-exit file", "\x0f" "Ffifo.bbs\r\na\x0fQnever", "a",
         "Couldn't open fifo.bbs\n"},
        {"[open]", "a\x0fOfifo.bbs\r\nnever", "aCouldn't opening fifo.bbs\n", ""},
    };
    for (const Case& c : cases) {
        ProcessResult result = run_in(dir, c.script);
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_EQ(messages(result), c.messages) << c.name;
    }

    // With another end held open, the FIFO is a script and an answer file.
    int held = open(dir.file("fifo.bbs").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    const std::string in_fifo = "in the fifo \x06\x0e";
    ASSERT_EQ(write(held, in_fifo.data(), in_fifo.size()), static_cast<ssize_t>(in_fifo.size()));
    ProcessResult display = run_in(dir, "\x0fSfifo\r\nnever");
    EXPECT_EQ(display.status, 0);
    EXPECT_EQ(display.out, "in the fifo Goodbye for now...\n");
    ProcessResult answers = run_in(dir, "\x0fOfifo.bbs\r\ndone");
    EXPECT_EQ(answers.status, 0);
    EXPECT_EQ(answers.out, "done");
    char stored[8] = {};
    EXPECT_EQ(read(held, stored, sizeof stored), 2);
    EXPECT_STREQ(stored, "\r\n");
    close(held);
}

}  // namespace
