// Mode -r on the built binary, with real files in a temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/process.h"
#include "support/runner_fakes.h"

namespace {

// Runs `zorve -r script.bbs` in the directory, with the script written first.
ProcessResult run_in(const TempDir& dir, const std::string& script, const std::string& input = "") {
    write_file(dir.file("script.bbs"), script);
    ProcessOptions options;
    options.cwd = dir.path();
    options.input = input;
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

}  // namespace
