// The examples that the README walks through: the converted screen and the
// board session, run as a newcomer would run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "support/process.h"
#include "support/pty_session.h"

namespace fs = std::filesystem;

namespace {

const std::string Examples = std::string(ZORVE_SOURCE_DIR) + "/examples";

// The keys of the walk-through: N for the news, Enter at its pause, Q for the
// questionnaire, a wrong key, F, a line for the sysop, Enter, G for goodbye.
const std::string SessionCommand =
    "printf 'n\\n\\nq\\nx\\nf\\nGreat board, thanks\\n\\ng\\n' | zorve -r main.bbs";

// The README's compile of a source after changing it, and of every source.
const std::string CompileCommand = "zorve-compile -8 main.oecc > main.bbs";
const std::string BatchCommand = "zorve-batch -8 . .";

const std::string CompileBinary = built_program("zorve-compile");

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

// The README's compile of a source, in a copy of the board: each screen's
// display file is what its source, UTF-8 text, compiles to with -8, with no
// mistake reported; and the batch makes them all from their sources.
TEST(Examples, BoardFilesAreWhatTheirSourcesCompileTo) {
    TempDir dir;
    ProcessResult r = shell(copy_board_to(dir.file("board")) + "\n" + CompileCommand, ZORVE_SOURCE_DIR);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> sources;
    for (const auto& entry : fs::directory_iterator(Examples + "/board"))
        if (entry.path().extension() == ".oecc")
            sources.push_back(entry.path().stem().string());
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(sources, (std::vector<std::string>{"main", "news", "quiz"}));
    for (const std::string& name : sources) {
        r = run_zorve({"-8", Examples + "/board/" + name + ".oecc"}, {.program = CompileBinary});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_TRUE(r.out == read_file(Examples + "/board/" + name + ".bbs")) << name << ".bbs is not what "
                                                                              << name << ".oecc compiles to";
    }
    EXPECT_TRUE(read_file(dir.file("board/main.bbs")) == read_file(Examples + "/board/main.bbs"));

    for (const std::string& name : sources)
        fs::remove(dir.file("board/" + name + ".bbs"));
    r = shell(BatchCommand, dir.file("board"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "./main.oecc: compiled with -8\n./news.oecc: compiled with -8\n./quiz.oecc: compiled with -8\n"
                     "zorve-batch: 3 converted, 0 converted with warnings, 0 failed\n");
    for (const std::string& name : sources)
        EXPECT_TRUE(read_file(dir.file("board/" + name + ".bbs")) == read_file(Examples + "/board/" + name + ".bbs"))
            << name << ".bbs, made by the batch";

    // The caller's record, as the README describes it.
    const std::string record = read_file(Examples + "/board/lastuser.bbs");
    ASSERT_EQ(record.size(), 180u);
    EXPECT_EQ(record.substr(0, 9), std::string("Jane Doe\0", 9));
    EXPECT_EQ(record.substr(36, 12), std::string("Springfield\0", 12));
    EXPECT_EQ(record.substr(128, 2), std::string("\x11\0", 2));   // calls 17
    EXPECT_EQ(record.substr(162, 2), std::string("\x2a\0", 2));   // minutes 42
    EXPECT_EQ(record.substr(166, 4), std::string("\x03\0\x0a\0", 4));  // uploads 3, downloads 10
}

// The menu's source as the README shows it: the file itself.
TEST(Examples, TheReadmeShowsTheMenusSource) {
    const std::string source = read_file(Examples + "/board/main.oecc");
    std::string shown;
    for (std::size_t at = 0, end; at < source.size(); at = end + 1) {
        end = source.find('\n', at);
        const std::string line = source.substr(at, end - at);
        shown += line.empty() ? "\n" : "    " + line + "\n";
    }
    const std::string readme = read_file(std::string(ZORVE_SOURCE_DIR) + "/README.md");
    EXPECT_NE(readme.find("as any editor on Linux\nwrites it:\n\n" + shown + "\n"), std::string::npos) << shown;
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

// -e writes each display file of the board as its source, in UTF-8 through
// zorve-utf8, with the board's line ends; a misspelt token is reported as
// the README shows it.
TEST(Examples, OeccTextOfTheBoardIsItsSource) {
    for (const char* name : {"main", "news", "quiz"}) {
        ProcessResult r = shell(std::string("zorve -e ") + name + ".bbs | zorve-utf8", Examples + "/board");
        EXPECT_EQ(r.status, 0);
        std::string source;
        for (char c : read_file(Examples + "/board/" + name + ".oecc"))
            source += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_TRUE(r.out == source) << name;
    }
    TempDir dir;
    std::string source = read_file(Examples + "/board/main.oecc");
    source.replace(source.find("[user]"), 6, "[usr]");
    write_file(dir.file("main.oecc"), source);
    ProcessResult r = shell(CompileCommand, dir.path());
    EXPECT_EQ(r.status, 1);
    const std::string readme = read_file(std::string(ZORVE_SOURCE_DIR) + "/README.md");
    std::string quoted = "`" + r.err;
    const std::size_t line_break = quoted.find(" token [usr]");  // where the README's line breaks
    ASSERT_NE(line_break, std::string::npos) << r.err;
    quoted[line_break] = '\n';
    quoted.back() = '`';
    EXPECT_NE(readme.find(quoted), std::string::npos) << r.err;
}

// Runs a shell command line on a UTF-8 terminal in the directory, as
// ProcessResult shell does on pipes; keys are typed once the text is shown.
std::string on_utf8_terminal(const std::string& command, const std::string& cwd, const std::string& shown,
                             const std::string& keys = "") {
    std::string path = fs::path(ZORVE_BINARY).parent_path().string();
    PtySession terminal({"-c", "PATH=" + path + ":$PATH TERM=xterm; export PATH TERM; " + command},
                        PtyOptions{.cwd = cwd, .cooked = true, .program = "sh", .locale = "C.UTF-8"});
    EXPECT_TRUE(terminal.wait_for(shown)) << command << "\n" << terminal.screen();
    if (!keys.empty())
        terminal.send(keys);
    EXPECT_EQ(terminal.wait_exit(), 0) << command;
    return terminal.screen();
}

// A screen converted and looked at as the README shows it, on a file of the
// user's own, on a UTF-8 terminal.
TEST(Examples, ConvertedScreenLooksRightOnAUtf8Terminal) {
    TempDir dir;
    fs::copy_file(Examples + "/screen/n-silove.ans", dir.file("art.ans"));
    ProcessResult r = shell("zorve -t art.ans > art.bbs", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("art.bbs")), read_file(Examples + "/screen/n-silove.oansi"));

    const std::string FullBlock = "\xe2\x96\x88", UpperHalf = "\xe2\x96\x80";  // PC bytes 219 and 223
    struct Look {
        const char* command;
        const char* keys;  // q ends less
    } looks[] = {{"zorve -o art.bbs", ""}, {"zorve -d art.bbs", ""}, {"zorve -e art.bbs", ""},
                 {"zorve -e art.bbs | zorve-utf8 | less -R", "q"}};
    for (const Look& look : looks) {
        std::string screen = on_utf8_terminal(look.command, dir.path(), FullBlock + FullBlock, look.keys);
        EXPECT_NE(screen.find(UpperHalf), std::string::npos) << look.command;
        EXPECT_EQ(screen.find('\xdb'), std::string::npos) << look.command << ": a raw PC byte is left";
        if (std::string(look.command) == "zorve -e art.bbs") {
            EXPECT_NE(screen.find("[white on gray]"), std::string::npos) << screen;  // the -e text: colour tokens
        }
    }
    // The bytes themselves, for a terminal with a PC font.
    std::string screen = on_utf8_terminal("LC_ALL=C zorve -o art.bbs", dir.path(), "\xdb\xdb");
    EXPECT_EQ(screen.find(FullBlock), std::string::npos);
}

// The pictures and the session as they are kept (scripts/make-pictures makes
// them; fresh_clone_test checks that it makes these very files).
TEST(Examples, KeptPicturesShowTheExamples) {
    const std::string docs = std::string(ZORVE_SOURCE_DIR) + "/docs";
    for (const char* picture : {"screen-original", "screen-round-trip", "board-preview", "board-run"}) {
        std::string png = read_file(docs + "/pictures/" + picture + ".png");
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << picture;
    }
    // The sample screen comes back from its oAnsi form as it was drawn.
    EXPECT_EQ(read_file(docs + "/pictures/screen-original.png"), read_file(docs + "/pictures/screen-round-trip.png"));
    const std::string session = read_file(docs + "/session.txt");
    for (const char* text : {"[cls]", "Your choice: [menu]\n", "QNG\n[choice]Q[display]quiz\n",
                             "Jane Doe of Springfield", " It is 22 Dec 26, 11:46:44.", "Wrong choice, retry:",
                             "Goodbye for now...", "  Comment: Great board, thanks",
                             "* Jane Doe Springfield 22 Dec 26 11:46:44"})
        EXPECT_NE(session.find(text), std::string::npos) << text << "\n" << session;
}

// The README's scan of two screens of the corpus, in a pack of their own.
TEST(Examples, TheScanOfAPackIsWhatTheReadmeShows) {
    TempDir dir;
    fs::create_directory(dir.file("pack"));
    fs::copy_file(test_data("corpus/cleaner/cl!-al05.ans"), dir.file("pack/cl!-al05.ans"));
    fs::copy_file(test_data("corpus/nail/n-silove.ans"), dir.file("pack/n-silove.ans"));
    ProcessResult r = shell("zorve-scan pack", dir.path());
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string readme = read_file(std::string(ZORVE_SOURCE_DIR) + "/README.md");
    const std::string block = "For a pack of two screens of the test corpus it writes:\n\n```\n";
    std::size_t start = readme.find(block);
    ASSERT_NE(start, std::string::npos);
    start += block.size();
    EXPECT_EQ(r.out, readme.substr(start, readme.find("```", start) - start));
}

// Every command shown in the README, with the test that runs it.
const std::string ReadmeCommands[] = {
    "./scripts/demo",                             // fresh_clone_test, and scripts/test
    "cmake -S . -B build -DBUILD_TESTING=OFF",    // fresh_clone_test, without GoogleTest
    "cmake --build build",
    "cmake --install build --prefix ~/.local",    // fresh_clone_test, into a temporary prefix
    "cpack --config build/CPackConfig.cmake -G DEB -B build/package",  // install_test
    "cmake -S . -B build-dynamic -DZORVE_STATIC=OFF -DBUILD_TESTING=OFF",  // fresh_clone_test
    "cmake --build build-dynamic",
    "zorve -t art.ans > art.bbs",                 // ConvertedScreenLooksRightOnAUtf8Terminal
    "zorve -o art.bbs",                           // ... on a UTF-8 terminal
    "zorve -d art.bbs",
    "zorve -e art.bbs",
    "zorve -e art.bbs | zorve-utf8 | less -R",
    "LC_ALL=C zorve -o art.bbs",
    "zorve-scan pack",                            // TheScanOfAPackIsWhatTheReadmeShows
    "zorve-batch art/ screens/",                  // batch_test
    "zorve-batch -a -j 4 art/ screens/",
    CopyCommand,                                  // BoardSession..., to a temporary directory
    CompileCommand,                               // BoardFilesAreWhatTheirSourcesCompileTo
    BatchCommand,                                 // ... in the copy
    "zorve -t art.ans | zorve-compile > art.bbs", // compile_program_test, TokensTypedIntoArt
    "zorve -r main.bbs",                          // runner_terminal_test, encoding_test
    "printf 'n\\n\\nq\\nx\\nf\\nGreat board, thanks\\n\\ng\\n' | zorve -r main.bbs",  // BoardSession...
    "cat answers.txt",                            // BoardSession..., and in the pictures' session
    "scripts/make-pictures",                      // fresh_clone_test
    "./scripts/test",                             // .ci/run
};

TEST(Examples, TheReadmeShowsOnlyCommandsThatAreTested) {
    const std::string readme = read_file(std::string(ZORVE_SOURCE_DIR) + "/README.md");
    EXPECT_EQ(std::string(ReadmeCommands[21]), SessionCommand);
    std::vector<std::string> shown;
    std::size_t start = 0;
    while (start < readme.size()) {
        std::size_t end = readme.find('\n', start);
        if (end == std::string::npos)
            end = readme.size();
        std::string line = readme.substr(start, end - start);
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
