// scripts/batch-convert (installed as zorve-batch): a tree of Ansi screens
// converted to oAnsi in one go, each in the mode its scan advises.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/process.h"
#include "support/sauce_files.h"

namespace fs = std::filesystem;

namespace {

const std::string Batch = std::string(ZORVE_SOURCE_DIR) + "/scripts/batch-convert";

// Runs the batch, as the unprivileged user where it runs as root and the
// system has setpriv (root reads every file). That user may not reach the
// build's folders (a clone in a private folder), so it runs copies of the
// script and the programs from a folder open to it.
ProcessResult batch_convert(const std::vector<std::string>& args, bool unprivileged = false) {
    std::vector<std::string> line = {std::string("ZORVE=") + ZORVE_BINARY, Batch};
    TempDir programs;
    if (unprivileged) {
        const std::string built = fs::path(ZORVE_BINARY).parent_path().string();
        for (const auto& [from, to] : {std::pair{Batch, "batch-convert"}, std::pair{std::string(ZORVE_BINARY), "zorve"},
                                       std::pair{built + "/zorve-scan", "zorve-scan"}})
            fs::copy_file(from, programs.file(to));
        chmod(programs.path().c_str(), 0755);
        line = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                "env",              "ZORVE=" + programs.file("zorve"), programs.file("batch-convert")};
    }
    line.insert(line.end(), args.begin(), args.end());
    return run_zorve(line, {.program = "env"});
}

bool can_drop_privileges() { return geteuid() != 0 || access("/usr/bin/setpriv", X_OK) == 0; }

std::string converted(const std::string& mode, const std::string& file) { return run_zorve({mode, file}).out; }

std::vector<std::string> files_below(const std::string& dir) {
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory())
            made.push_back(fs::relative(entry.path(), dir).string());
    std::sort(made.begin(), made.end());
    return made;
}

bool has_line(const std::string& text, const std::string& line) {
    return text.starts_with(line + "\n") || text.find("\n" + line + "\n") != std::string::npos;
}

// A small tree of what packs hold: real art with its SAUCE record, a screen
// whose art a NUL cuts, one that draws board control bytes as characters,
// names in other cases and with blanks, a file that is no screen, and a
// link that leads nowhere.
struct ScreenTree {
    TempDir dir;
    std::string src = dir.file("src");
    std::string out = dir.file("out");
    ScreenTree() {
        fs::create_directories(src + "/sub/deep");
        fs::copy_file(test_data("corpus/nail/n-silove.ans"), src + "/art.ans");
        write_file(src + "/cut.ans", "top" + std::string(1, '\0') + "the rest of the picture");
        write_file(src + "/sub/MENU.ASC", "\x1b[1;33mPick \x10 one\x1b[s" + sauce_trailer());
        write_file(src + "/sub/deep/two words.Ice", "\x1b[2J\x1b[10;26Hx\x0c");
        write_file(src + "/notes.txt", "not a screen");
        fs::create_symlink("nowhere", src + "/sub/broken.ans");
        // Open to the unprivileged user the batch may run as.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
        chmod(dir.path().c_str(), 0777);
    }
};

TEST(BatchConvert, EachFileInTheModeItsScanAdvisesAndTheRealReasonsOfFailures) {
    ScreenTree tree;
    ProcessResult r = batch_convert({"-j", "3", tree.src, tree.out});
    EXPECT_EQ(r.status, 1) << r.err;

    EXPECT_EQ(read_file(tree.out + "/art.bbs"), converted("-t", tree.src + "/art.ans"));
    EXPECT_EQ(read_file(tree.out + "/sub/MENU.bbs"), converted("-a", tree.src + "/sub/MENU.ASC"));
    EXPECT_EQ(read_file(tree.out + "/sub/deep/two words.bbs"), converted("-t", tree.src + "/sub/deep/two words.Ice"));
    // Nothing else: no output for the cut screen or the broken link, no
    // half-written files, no notes.
    EXPECT_EQ(files_below(tree.out), (std::vector<std::string>{"art.bbs", "sub/MENU.bbs", "sub/deep/two words.bbs"}));

    const std::string menu = tree.src + "/sub/MENU.ASC", two = tree.src + "/sub/deep/two words.Ice";
    EXPECT_TRUE(has_line(r.err, tree.src + "/art.ans: converted with -t")) << r.err;
    EXPECT_TRUE(has_line(r.err, menu + ": converted with -a")) << r.err;
    EXPECT_TRUE(has_line(r.err, menu + ": unsupported: 1 ESC[...s (save the cursor position), first at offset 17: "
                                       "passed on with its values, and the caller's terminal saves the cursor "
                                       "position")) << r.err;
    EXPECT_TRUE(has_line(r.err, two + ": converted with -t")) << r.err;
    EXPECT_NE(r.err.find(two + ": codes: 1 control byte drawn as a character (^L 1)"), std::string::npos) << r.err;
    // The converter's own message about the sequence is in the scan's line.
    EXPECT_EQ(r.err.find("Unsupported ANSIcode"), std::string::npos) << r.err;
    EXPECT_TRUE(has_line(r.err, "batch-convert: failed: " + tree.src + "/cut.ans: zorve: conversion ended at a NUL "
                                "byte at offset 3; the rest of the input was not converted")) << r.err;
    EXPECT_TRUE(has_line(r.err, "batch-convert: failed: " + tree.src + "/sub/broken.ans: No such file or directory"))
        << r.err;
    EXPECT_TRUE(r.err.ends_with("batch-convert: 1 converted, 2 converted with warnings, 2 failed\n")) << r.err;
}

TEST(BatchConvert, AFileThatCannotBeRead) {
    if (!can_drop_privileges())
        GTEST_SKIP() << "running as root without setpriv";
    ScreenTree tree;
    chmod((tree.src + "/art.ans").c_str(), 0);
    ProcessResult r = batch_convert({tree.src, tree.out}, geteuid() == 0);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(has_line(r.err, "batch-convert: failed: " + tree.src + "/art.ans: Permission denied")) << r.err;
    EXPECT_FALSE(fs::exists(tree.out + "/art.bbs"));
    EXPECT_TRUE(fs::exists(tree.out + "/sub/MENU.bbs"));
}

TEST(BatchConvert, AModeForcedForEveryFileAndAFullSuccess) {
    ScreenTree tree;
    fs::remove(tree.src + "/cut.ans");
    fs::remove(tree.src + "/sub/broken.ans");
    ProcessResult r = batch_convert({"-t", tree.src + "/", tree.out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(tree.out + "/sub/MENU.bbs"), converted("-t", tree.src + "/sub/MENU.ASC"));
    EXPECT_TRUE(has_line(r.err, tree.src + "/sub/MENU.ASC: converted with -t")) << r.err;
    // Left as codes, the guarded bytes matter on the board.
    EXPECT_NE(r.err.find(tree.src + "/sub/MENU.ASC: guarded: 1 control byte drawn as a character (^P 1)"),
              std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("batch-convert: 1 converted, 2 converted with warnings, 0 failed\n")) << r.err;

    r = batch_convert({"-a", tree.src, tree.out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(tree.out + "/art.bbs"), converted("-a", tree.src + "/art.ans"));
    EXPECT_TRUE(has_line(r.err, tree.src + "/art.ans: converted with -a")) << r.err;
}

TEST(BatchConvert, WrongCalls) {
    TempDir dir;
    for (std::vector<std::string> args : {std::vector<std::string>{}, {dir.path()}, {"-j", "0", dir.path(), dir.file("o")},
                                          {"-x", dir.path(), dir.file("o")}, {dir.file("missing"), dir.file("o")}}) {
        ProcessResult r = batch_convert(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_FALSE(fs::exists(dir.file("o")));
    }
}

}  // namespace
