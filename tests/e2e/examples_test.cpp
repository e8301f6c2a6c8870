// The examples that the README walks through: the converted screen and the
// board session, run as a newcomer would run them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "support/process.h"

namespace fs = std::filesystem;

namespace {

const std::string Examples = std::string(ZORVE_SOURCE_DIR) + "/examples";

// The keys of the walk-through: N for the news, Enter at its pause, Q for the
// questionnaire, a wrong key, F, a line for the sysop, Enter, G for goodbye.
const std::string SessionCommand =
    "printf 'n\\n\\nq\\nx\\nf\\nGreat board, thanks\\n\\ng\\n' | zorve -r main.bbs";

// Runs a shell command line in the directory, with the built zorve first on the PATH.
ProcessResult shell(const std::string& command, const std::string& cwd) {
    std::string path = fs::path(ZORVE_BINARY).parent_path().string() + ":" + std::getenv("PATH");
    return run_zorve({"PATH=" + path, "sh", "-c", command}, {.cwd = cwd, .program = "env"});
}

TEST(Examples, TheScreenIsKeptInItsOansiForm) {
    ProcessResult r = run_zorve({"-t", Examples + "/screen/n-silove.ans"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, read_file(Examples + "/screen/n-silove.oansi"));
}

TEST(Examples, BoardFilesAreWhatTheGeneratorWrites) {
    TempDir dir;
    fs::copy_file(Examples + "/board/make-board", dir.file("make-board"));
    ProcessResult r = run_zorve({dir.file("make-board")}, {.program = "bash"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"main.bbs", "news.bbs", "quiz.bbs", "lastuser.bbs"})
        EXPECT_EQ(read_file(dir.file(name)), read_file(Examples + "/board/" + name)) << name;
    EXPECT_EQ(read_file(dir.file("lastuser.bbs")).size(), 180u);
}

TEST(Examples, BoardSessionLeavesItsAnswersInTheAnswerFile) {
    TempDir dir;
    fs::copy(Examples + "/board", dir.path(), fs::copy_options::recursive);
    ProcessResult r = shell(SessionCommand, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;

    // The caller's record and the clock fill the main menu; the news, the
    // retry and the thanks come in the order of the keys.
    std::smatch found;
    EXPECT_TRUE(std::regex_search(r.out, found, std::regex(
        "Welcome, \x1b\\[0;1;37;40mJane Doe\x1b\\[0;37;40m of \x1b\\[0;1;37;40mSpringfield")))
        << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(
        " It is \\d\\d [A-Z][a-z][a-z] \\d\\d, \\d\\d:\\d\\d:\\d\\d\\. Calls so far: 17\\.\\.\r\n")));
    std::size_t at = 0;
    for (const char* step : {"Your choice: ", "NEWS", "Press ENTER to continue: ", "Your choice: ",
                             "GUEST QUESTIONNAIRE", "Wrong choice, retry: ", "A line for the sysop: ",
                             "Thank you, Jane.", "Press ENTER to continue: ", "Your choice: "}) {
        std::size_t next = r.out.find(step, at);
        ASSERT_NE(next, std::string::npos) << "missing, in order: " << step << "\n" << r.out;
        at = next + 1;
    }
    EXPECT_TRUE(r.out.ends_with("Goodbye for now...\n")) << r.out;

    ASSERT_TRUE(fs::exists(dir.file("answers.txt")));
    EXPECT_TRUE(std::regex_match(read_file(dir.file("answers.txt")), std::regex(
        "\r\n"
        "  Heard: F\r\n"
        "  Comment: Great board, thanks\r\n"
        "\\* Jane Doe Springfield \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d\\d "
        "\\d\\d:\\d\\d:\\d\\d\r\n")))
        << read_file(dir.file("answers.txt"));
}

TEST(Examples, OeccTextOfTheMenuShowsItsScriptCommands) {
    ProcessResult r = shell("zorve -e main.bbs", Examples + "/board");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" Your choice: [menu]QNG\r\n[choice]Q[display]quiz\r\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[choice]G[hangup]\r\n"), std::string::npos) << r.out;
}

TEST(Examples, TheReadmeShowsTheCommandsThatAreTested) {
    const std::string readme = read_file(std::string(ZORVE_SOURCE_DIR) + "/README.md");
    for (const std::string& command : {SessionCommand, std::string("zorve -e main.bbs"),
                                       std::string("cp -r examples/board /tmp/board && cd /tmp/board")})
        EXPECT_NE(readme.find("    " + command + "\n"), std::string::npos) << command;
}

}  // namespace
