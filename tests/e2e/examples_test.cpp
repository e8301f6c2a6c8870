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

// The README's copy of the board, to a directory of the test's own.
const std::string CopyCommand = "mkdir -p /tmp/board && cp examples/board/* /tmp/board && cd /tmp/board";

std::string copy_board_to(const std::string& dir) {
    std::string command = CopyCommand;
    for (std::size_t at = 0; (at = command.find("/tmp/board", at)) != std::string::npos; at += dir.size())
        command.replace(at, 10, dir);
    return command;
}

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
    ProcessResult r = shell(copy_board_to(dir.file("board")) + "\n" + SessionCommand, ZORVE_SOURCE_DIR);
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

    ASSERT_TRUE(fs::exists(dir.file("board/answers.txt")));
    EXPECT_TRUE(std::regex_match(read_file(dir.file("board/answers.txt")), std::regex(
        "\r\n"
        "  Heard: F\r\n"
        "  Comment: Great board, thanks\r\n"
        "\\* Jane Doe Springfield \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d\\d "
        "\\d\\d:\\d\\d:\\d\\d\r\n")))
        << read_file(dir.file("board/answers.txt"));
}

TEST(Examples, OeccTextOfTheMenuShowsItsScriptCommands) {
    ProcessResult r = shell("zorve -e main.bbs", Examples + "/board");
    EXPECT_EQ(r.status, 0);
    // The lines that the README quotes.
    EXPECT_NE(r.out.find(" Welcome, [white][user][gray] of [white][city][gray].\r\n"
                         " It is [date], [time]. Calls so far: [usercall]\r\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" Your choice: [menu]QNG\r\n"
                         "[choice]Q[display]quiz\r\n"
                         "[choice]N[display]news\r\n"
                         "[choice]G[hangup]\r\n"),
              std::string::npos) << r.out;
}

TEST(Examples, PicturesAreMadeFromTheExamples) {
    for (const char* tool : {"ansilove", "tmux", "luit"})
        if (run_zorve({"-c", std::string("command -v ") + tool}, {.program = "sh"}).status != 0)
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    TempDir out;
    ProcessResult r = run_zorve({std::string("ZORVE=") + ZORVE_BINARY,
                                 std::string(ZORVE_SOURCE_DIR) + "/scripts/make-pictures", out.path()},
                                {.program = "env"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const char* picture : {"screen-original", "screen-round-trip", "board-preview", "board-run"}) {
        std::string png = read_file(out.file(std::string("pictures/") + picture + ".png"));
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << picture;
    }
    // The sample screen comes back from its oAnsi form as it was drawn.
    EXPECT_EQ(read_file(out.file("pictures/screen-original.png")),
              read_file(out.file("pictures/screen-round-trip.png")));
    const std::string session = read_file(out.file("session.txt"));
    for (const char* text : {"[cls]", "Your choice: [menu]\n", "QNG\n[choice]Q[display]quiz\n", "Jane Doe of Springfield", "Wrong choice, retry:",
                             "Goodbye for now...", "  Comment: Great board, thanks"})
        EXPECT_NE(session.find(text), std::string::npos) << text << "\n" << session;
}

// Every command shown in the README's sections on installing, the examples,
// batch conversion, the terminal encoding and the pictures, with the test
// that runs it.
const std::string ReadmeCommands[] = {
    "cmake -S . -B build",                        // every test runs on such a build
    "cmake --build build",
    "cmake --install build --prefix ~/.local",    // install_test, into a temporary prefix
    "cpack --config build/CPackConfig.cmake -G DEB -B build/package",  // install_test
    CopyCommand,                                  // BoardSession..., to a temporary directory
    "zorve -e main.bbs",                          // OeccTextOfTheMenuShowsItsScriptCommands
    "zorve -r main.bbs",                          // encoding_test, through luit
    "printf 'n\\n\\nq\\nx\\nf\\nGreat board, thanks\\n\\ng\\n' | zorve -r main.bbs",  // BoardSession...
    "cat answers.txt",                            // BoardSession..., and in the pictures' session
    "scripts/batch-convert art/ screens/",        // batch_test
    "scripts/batch-convert -a -j 4 art/ screens/",
    "luit -encoding CP437 zorve -d examples/screen/n-silove.oansi",  // encoding_test
    "cd /tmp/board && luit -encoding CP437 zorve -r main.bbs",      // encoding_test
    "scripts/make-pictures",                      // PicturesAreMadeFromTheExamples
};

TEST(Examples, TheReadmeShowsOnlyCommandsThatAreTested) {
    const std::string readme = read_file(std::string(ZORVE_SOURCE_DIR) + "/README.md");
    std::size_t from = readme.find("\n## Install\n");
    ASSERT_NE(from, std::string::npos);
    std::size_t pictures = readme.find("\n## Pictures\n", from);
    ASSERT_NE(pictures, std::string::npos);
    std::size_t to = readme.find("\n## ", pictures + 1);  // sections after these are not ours
    const std::string sections = readme.substr(from, to == std::string::npos ? to : to - from);

    EXPECT_EQ(std::string(ReadmeCommands[7]), SessionCommand);
    std::vector<std::string> shown;
    std::size_t start = 0;
    while (start < sections.size()) {
        std::size_t end = sections.find('\n', start);
        if (end == std::string::npos)
            end = sections.size();
        std::string line = sections.substr(start, end - start);
        // A command line of an indented block; the quoted OECC text is indented further.
        if (line.starts_with("    ") && line.size() > 4 && line[4] != ' ' && line[4] != '[' &&
            !line.starts_with("    \xe2\x80\xa6"))
            shown.push_back(line.substr(4));
        start = end + 1;
    }
    std::vector<std::string> tested(std::begin(ReadmeCommands), std::end(ReadmeCommands));
    EXPECT_EQ(shown, tested);
}

}  // namespace
