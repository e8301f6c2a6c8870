// Modes -d and -r on a real file system and real pipes: what the run does
// not read stays in standard input, directories and special files in the
// place of board files, an answer file on a full disk or under a file size
// limit, and replies that carry codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/command_line.h"
#include "support/process.h"
#include "support/runner_fakes.h"

namespace {

namespace fs = std::filesystem;

const std::string Startup = StartupLine;

// Runs `zorve -r script.bbs` in the directory, with the script written first.
ProcessResult run_script_in(const TempDir& dir, const std::string& script,
                            const std::string& keys = "") {
    write_file(dir.file("script.bbs"), script);
    return run_zorve({"-r", "script.bbs"}, {.input = keys, .cwd = dir.path()});
}

// Runs zorve with the keys on a pipe, then cat on the same pipe: its output,
// a bar, and what zorve left unread.
std::string output_and_rest(const TempDir& dir, const std::string& mode, const std::string& file,
                            const std::string& keys) {
    ProcessResult r = run_zorve(
        {"-c", "\"$0\" \"$1\" \"$2\" 2>/dev/null; printf '|'; cat", ZORVE_BINARY, mode, file},
        {.input = keys, .cwd = dir.path(), .program = "sh"});
    return r.out;
}

TEST(RealSystem, WhatTheRunDoesNotReadStaysInStandardInput) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string mode;
        std::string file;
        std::string keys;
        std::string expected;
    } cases[] = {
        {"more pause: one byte", "-r", "A\x04" "B", "nxyz\n", "AMore [Y,n]: B|xyz\n"},
        {"enter pause: one line", "-r", "A\x01" "B", "line one\nline two\n",
         "APress ENTER to continue: B|line two\n"},
        {"menu: the key and its blank", "-r", "\x0fRYN\r\n", "y rest\n", "|rest\n"},
        {"reply: one line", "-r", "\x0fNname\r\n", "first\nsecond\n", "|second\n"},
        {"preview pause: one byte", "-d", "A\x01" "B", "1rest\n", "A[enter]B|rest\n"},
    };
    for (const Case& c : cases) {
        write_file(dir.file("file"), c.file);
        EXPECT_EQ(output_and_rest(dir, c.mode, "file", c.keys), c.expected) << c.name;
    }
}

TEST(RealSystem, ACommandReadsTheLineTypedForIt) {
    TempDir dir;
    write_file(dir.file("line.sh"), "#!/bin/sh\nread line\nprintf '<%s>' \"$line\"\n");
    chmod(dir.file("line.sh").c_str(), 0755);
    ProcessResult r = run_script_in(
        dir, "Pick: \x0fRYN\r\n\x0f" "C./line.sh\r\n\x0fOans\r\nName: \x0fNname\r\nend",
        "y\nfor the command\nfor the runner\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Pick: <for the command>Name: end");
    EXPECT_EQ(read_file(dir.file("ans")), "\r\n  name: for the runner\r\n");
}

// A keyboard that fails is no keyboard that has ended: the run stops with
// one line naming it. (A closed one has ended at once; see hostile_input_test.)
TEST(RealSystem, AKeyboardThatCannotBeReadEndsTheRun) {
    TempDir dir;
    write_file(dir.file("file"), "A\x01" "B");
    for (const std::string mode : {"-d", "-r"}) {
        ProcessResult r = run_zorve({mode, "file"}, {.cwd = dir.path(), .stdin_path = dir.path()});
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_EQ(r.err, Startup + "zorve: error reading standard input: Is a directory\n") << mode;
        EXPECT_EQ(r.out.find('B'), std::string::npos) << mode;
    }
}

TEST(RealSystem, ADirectoryIsANameThatCannotBeOpened) {
    TempDir dir;
    fs::create_directory(dir.file("menu"));
    write_file(dir.file("menu.bbs"), "the menu");
    ProcessResult beside = run_script_in(dir, "\x0fSmenu\r\n");
    EXPECT_EQ(beside.status, 0);
    EXPECT_EQ(beside.out, "the menu");

    fs::create_directory(dir.file("sub"));
    ProcessResult alone = run_script_in(dir, "a\x0fSsub\r\n");
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.out, "a");
    EXPECT_EQ(alone.err, Startup + "Couldn't open sub.bbs\n");

    ProcessResult on_exit = run_script_in(dir, "\x0f" "Fsub\r\nb\x0fQ");
    EXPECT_EQ(on_exit.status, 1);
    EXPECT_EQ(on_exit.out, "b");
    EXPECT_EQ(on_exit.err, Startup + "Couldn't open sub\n");
}

TEST(RealSystem, ACallerRecordThatIsNoRegularFileIsNoRecord) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("lastuser.bbs").c_str(), 0600), 0);  // nobody writes to it
    ProcessResult fifo = run_script_in(dir, "\x06\x02");
    EXPECT_EQ(fifo.status, 0);
    EXPECT_EQ(fifo.out, "[user]");

    fs::remove(dir.file("lastuser.bbs"));
    fs::create_symlink("/dev/zero", dir.file("lastuser.bbs"));
    ProcessResult device = run_script_in(dir, "\x06\x02");
    EXPECT_EQ(device.status, 0);
    EXPECT_EQ(device.out, "[user]");
}

// An answer file of whole pieces only: the empty line of each [open], and
// lines of two blanks, a label, a colon, a blank and a text.
const std::regex WholePieces("(\r\n|  [a-z]+: [^\r\n]*\r\n|\\* [^\r\n]*\r\n)*");

// A file size limit of 512 bytes (the shell counts in blocks of 512) stands
// for a full disk, for every user.
TEST(RealSystem, APieceOverTheFileSizeLimitIsLeftOutAndTheRunFails) {
    TempDir dir;
    write_file(dir.file("lastuser.bbs"),
               caller_file_bytes({.name = std::string(35, 'n'), .city = std::string(40, 'c')}));
    const std::string reply(100, 'r');
    // 442 bytes: the empty line and four lines of 110 bytes.
    std::string filling = "\x0fOans\r\n\x0fRYN\r\n";
    std::string keys = "y\n";
    for (int i = 0; i < 5; ++i) {
        filling += i < 4 ? "\x0fNline\r\n" : "";
        keys += reply + "\n";
    }
    struct Case {
        const char* name;
        std::string piece;   // more than the 70 bytes left
        std::string ending;  // after a piece of 10 bytes that still fits
    } cases[] = {
        {"a [readln] line, then the end of the script", "\x0fNline\r\n", ""},
        {"a [post] block, then [quit]", "\x0fP", "\x0fQ"},
        {"a [store] line, then [hangup]", "\x0fM" + std::string(70, 'k') + "\r\n", "\x06\x0e"},
    };
    for (const Case& c : cases) {
        fs::remove(dir.file("ans"));
        write_file(dir.file("script.bbs"), filling + c.piece + "\x0fMend\r\n" + c.ending);
        ProcessResult r = run_zorve({"-c", "ulimit -f 1 && exec \"$0\" -r script.bbs", ZORVE_BINARY},
                                    {.input = keys, .cwd = dir.path(), .program = "sh"});
        std::string answers = read_file(dir.file("ans"));
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, Startup + "Couldn't write to ans\n") << c.name;
        EXPECT_TRUE(std::regex_match(answers, WholePieces)) << c.name << ": " << answers;
        EXPECT_EQ(answers.size(), 452u) << c.name;
        EXPECT_EQ(answers.substr(answers.size() - 10), "  end: Y\r\n") << c.name;
    }
}

// A real full disk: a tmpfs of 16 KiB, which only root can mount.
TEST(RealSystem, AFullDiskKeepsTheAnswerFileWhole) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir dir;
    const std::string disk = dir.file("disk");
    fs::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { umount(path.c_str()); }
    } unmount{disk};

    // A filler keeps a page of the disk, to be freed after the first run.
    write_file(disk + "/filler", std::string(4096, 'f'));
    std::string script = "\x0fOdisk/ans\r\n";
    std::string keys;
    for (int i = 0; i < 200; ++i) {
        script += "\x0fNline\r\n";
        keys += std::string(100 + i % 7, static_cast<char>('a' + i % 26)) + "\n";
    }
    ProcessResult full = run_script_in(dir, script, keys);
    std::string answers = read_file(disk + "/ans");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("Couldn't write to disk/ans\n"), std::string::npos);
    EXPECT_TRUE(std::regex_match(answers, WholePieces)) << answers.substr(answers.size() - 200);
    EXPECT_GT(answers.size(), 4000u);

    // With room again, the next run's pieces start on lines of their own.
    fs::remove(disk + "/filler");
    ProcessResult next = run_script_in(dir, "\x0fOdisk/ans\r\n\x0fNline\r\n", "more\n");
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(read_file(disk + "/ans"), answers + "\r\n  line: more\r\n");
}

TEST(RealSystem, AReplyIsStoredWithoutItsControlBytes) {
    TempDir dir;
    const std::string typed = "a\x0f" "Ctouch${IFS}pwned\x1b[2J\x7f" "b\x01\tc\n";
    ProcessResult r = run_script_in(dir, "\x0fOans\r\n\x0fNx\r\n\x0fSans\r\n", typed);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file("ans")), "\r\n  x: aCtouch${IFS}pwned[2Jbc\r\n");
    // Shown by the script, the answers run nothing.
    EXPECT_EQ(r.out, "\r\n  x: aCtouch${IFS}pwned[2Jbc\r\n");
    EXPECT_FALSE(fs::exists(dir.file("pwned")));
}

}  // namespace
