// scripts/batch-convert: a tree of Ansi screens converted to oAnsi in one go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"

namespace fs = std::filesystem;

namespace {

ProcessResult batch_convert(const std::vector<std::string>& args) {
    std::vector<std::string> line = {std::string("ZORVE=") + ZORVE_BINARY,
                                     std::string(ZORVE_SOURCE_DIR) + "/scripts/batch-convert"};
    line.insert(line.end(), args.begin(), args.end());
    return run_zorve(line, {.program = "env"});
}

std::string converted(const std::string& mode, const std::string& file) {
    return run_zorve({mode, file}).out;
}

// A small tree: real art at the top, names with other cases and blanks below,
// a file that is no screen, and a link that leads nowhere.
struct ScreenTree {
    TempDir dir;
    std::string src = dir.file("src");
    std::string out = dir.file("out");
    ScreenTree() {
        fs::create_directories(src + "/sub/deep");
        fs::copy_file(test_data("corpus/nail/n-silove.ans"), src + "/art.ans");
        write_file(src + "/sub/MENU.ANS", "\x1b[1;33mPick\x06\x02\x1b[s");
        write_file(src + "/sub/deep/two words.ans", "\x1b[2J\x1b[10;26Hx");
        write_file(src + "/notes.txt", "not a screen");
    }
};

TEST(BatchConvert, ConvertsTheTreeKeepingNamesAndReportsTheFileThatFails) {
    ScreenTree tree;
    fs::create_symlink("nowhere", tree.src + "/sub/broken.ans");

    ProcessResult r = batch_convert({"-j", "3", tree.src, tree.out});
    EXPECT_EQ(r.status, 1) << r.err;

    EXPECT_EQ(read_file(tree.out + "/art.bbs"), converted("-t", tree.src + "/art.ans"));
    EXPECT_EQ(read_file(tree.out + "/sub/MENU.bbs"), converted("-t", tree.src + "/sub/MENU.ANS"));
    EXPECT_EQ(read_file(tree.out + "/sub/deep/two words.bbs"),
              converted("-t", tree.src + "/sub/deep/two words.ans"));
    // Nothing else: no output for the broken link, no half-written files, no notes.
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(tree.out))
        if (!entry.is_directory())
            made.push_back(fs::relative(entry.path(), tree.out).string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"art.bbs", "sub/MENU.bbs", "sub/deep/two words.bbs"}));

    EXPECT_NE(r.err.find("batch-convert: failed: " + tree.src + "/sub/broken.ans: Couldn't open"),
              std::string::npos) << r.err;
    // The converter's own warnings name the file they belong to.
    EXPECT_NE(r.err.find(tree.src + "/sub/MENU.ANS: Unsupported ANSIcode: s\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("batch-convert: 3 converted, 1 failed\n"), std::string::npos) << r.err;
}

TEST(BatchConvert, GuardedModeAndAFullSuccess) {
    ScreenTree tree;
    ProcessResult r = batch_convert({"-a", tree.src + "/", tree.out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(tree.out + "/sub/MENU.bbs"), converted("-a", tree.src + "/sub/MENU.ANS"));
    EXPECT_NE(read_file(tree.out + "/sub/MENU.bbs"), converted("-t", tree.src + "/sub/MENU.ANS"));
    EXPECT_NE(r.err.find("batch-convert: 3 converted, 0 failed\n"), std::string::npos) << r.err;
}

TEST(BatchConvert, WrongCalls) {
    TempDir dir;
    for (std::vector<std::string> args : {std::vector<std::string>{}, {dir.path()}, {"-j", "0", dir.path(), dir.file("o")},
                                          {dir.file("missing"), dir.file("o")}}) {
        ProcessResult r = batch_convert(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_FALSE(fs::exists(dir.file("o")));
    }
}

}  // namespace
