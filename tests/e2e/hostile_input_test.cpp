// Inputs and surroundings that a filter meets in the wild: inputs that are no
// regular file, codes cut off by the end of the input, sequences far longer
// than any screen editor writes, repeats behind video codes, an output that
// cannot be written and a standard input that is closed. Nothing may hang,
// crash or lose a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>
#include <vector>

#include "frame/command_line.h"
#include "platform/stream.h"
#include "support/process.h"

namespace {

const std::string Startup = StartupLine;
const std::vector<std::string> AllModes = {"-t", "-a", "-o", "-e", "-d", "-r"};
const std::vector<std::string> OansiReaders = {"-o", "-e", "-d", "-r"};

// Runs `zorve mode file` on the bytes, and for all but -r also with the
// bytes on standard input; both must give the same result.
ProcessResult run_on_file(const std::string& mode, const std::string& input,
                          const std::string& keys = "") {
    TempDir dir;
    write_file(dir.file("input"), input);
    ProcessResult from_file = run_zorve({mode, dir.file("input")}, {.input = keys, .cwd = dir.path()});
    if (mode != "-r" && keys.empty()) {
        ProcessResult from_pipe = run_zorve({mode}, {.input = input, .cwd = dir.path()});
        EXPECT_EQ(from_pipe.out, from_file.out) << mode << " from standard input";
        EXPECT_EQ(from_pipe.status, from_file.status) << mode << " from standard input";
    }
    return from_file;
}

// Where two long outputs part, instead of both of them in full.
std::string difference(const std::string& got, const std::string& expected) {
    if (got == expected)
        return "";
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at byte " + std::to_string(at);
}

TEST(HostileInput, InputsThatAreNoRegularFile) {
    TempDir dir;
    for (const std::string& mode : AllModes) {
        // A directory is a name that cannot be opened.
        ProcessResult r = run_zorve({mode, dir.path()});
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_EQ(r.out, "") << mode;
        EXPECT_EQ(r.err, Startup + "Couldn't open " + dir.path() + "\n") << mode;
    }
    // A device whose end never comes: the NUL that it begins with ends the
    // conversion, and nothing more is waited for to tell whether art follows.
    for (const char* mode : {"-t", "-a", "-o", "-e"}) {
        ProcessResult zeros = run_zorve({mode, "/dev/zero"}, {.time_limit_ms = 10000});
        EXPECT_EQ(zeros.status, 0) << mode;
        EXPECT_EQ(zeros.out, "") << mode;
    }
    ProcessResult from_directory = run_zorve({"-t"}, {.stdin_path = dir.path()});
    EXPECT_EQ(from_directory.status, 1);
    EXPECT_EQ(from_directory.err,
              Startup + "zorve: error reading standard input: Is a directory\n");

    // A file that cannot be read. Root reads every file, so the run then
    // drops to the unprivileged user where the system has setpriv.
    write_file(dir.file("locked"), "secret");
    chmod(dir.file("locked").c_str(), 0);
    chmod(dir.path().c_str(), 0755);
    std::vector<std::string> args = {"-o", dir.file("locked")};
    ProcessOptions options;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "running as root without setpriv";
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", ZORVE_BINARY});
        options.program = "/usr/bin/setpriv";
    }
    ProcessResult locked = run_zorve(args, options);
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(locked.out, "");
    EXPECT_EQ(locked.err, Startup + "Couldn't open " + dir.file("locked") + "\n");
}

TEST(HostileInput, AFifoIsReadToItsEndAcrossSlowWrites) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The writer stops in the middle of a colour code and of a sequence.
    const std::string first = "AB\x16\x01";
    const std::string second = "\x1f" "CD\x19-\x03";
    std::thread writer([&] {
        int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        (void)!write(fd, first.data(), first.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (void)!write(fd, second.data(), second.size());
        close(fd);
    });
    ProcessResult r = run_zorve({"-o", fifo});
    writer.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "AB\x1b[0;1;37;44mCD---");
}

// What the system lets a pipe hold at most, as an unprivileged user.
std::size_t largest_pipe() {
    std::string limit = read_file("/proc/sys/fs/pipe-max-size");
    return limit.empty() ? 0 : std::stoul(limit);
}

// A reader of the pipe that takes the bytes slowly, in small pieces and
// with pauses, and where the system allows enlarges the pipe again halfway,
// while zorve keeps converting: what arrives is exactly what zorve writes
// to a file, however often it had to wait for room in the pipe (no buffer
// of its reused too early). zorve has made the pipe hold 1 MiB, where the
// system allows it, before it writes.
TEST(HostileInput, ASlowReaderOfThePipeGetsExactlyTheConvertedBytes) {
    TempDir dir;
    std::string ansi = corpus_art();
    while (ansi.size() < (3u << 20))
        ansi += ansi;
    write_file(dir.file("art.ans"), ansi);
    write_file(dir.file("art.bbs"), run_zorve({"-t", dir.file("art.ans")}).out);
    // Made to hold 1 MiB, or as much as the system lets a user's pipe hold.
    const std::size_t enlarged_to = std::min(PipeSize, largest_pipe());
    const std::pair<const char*, const char*> runs[] = {
        {"-t", "art.ans"}, {"-a", "art.ans"}, {"-o", "art.bbs"}, {"-e", "art.bbs"}, {"-d", "art.bbs"},
    };
    for (const auto& [mode, input] : runs) {
        ProcessResult to_file = run_zorve({mode, dir.file(input)}, {.stdout_path = dir.file("out")});
        ASSERT_EQ(to_file.status, 0) << mode;
        const std::string expected = read_file(dir.file("out"));

        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(pipe_fds[1], STDOUT_FILENO);
            close(pipe_fds[0]);
            close(pipe_fds[1]);
            int null_fd = open("/dev/null", O_RDWR);
            dup2(null_fd, STDIN_FILENO);  // the keys of -d
            dup2(null_fd, STDERR_FILENO);
            std::string path = dir.file(input);
            execl(ZORVE_BINARY, ZORVE_BINARY, mode, path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipe_fds[1]);
        std::string got;
        char piece[1000];
        bool enlarged = false;
        for (;;) {
            ssize_t n = read(pipe_fds[0], piece, sizeof piece);
            if (n <= 0)
                break;
            if (got.empty()) {
                std::size_t size = static_cast<std::size_t>(fcntl(pipe_fds[0], F_GETPIPE_SZ));
                EXPECT_GE(size, enlarged_to) << mode << ": the pipe zorve writes into";
                EXPECT_LE(size, PipeSize) << mode << ": the pipe zorve writes into";
            }
            got.append(piece, static_cast<std::size_t>(n));
            // A pause every 256 KiB or so keeps the pipe full for a while.
            if (got.size() % (256 * 1024) < sizeof piece)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!enlarged && got.size() > expected.size() / 2) {
                fcntl(pipe_fds[0], F_SETPIPE_SZ, static_cast<int>(2 * PipeSize));
                enlarged = true;
            }
        }
        close(pipe_fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << mode;
        EXPECT_EQ(got.size(), expected.size()) << mode;
        EXPECT_TRUE(got == expected) << mode << ": the bytes through the pipe differ from those written to a file";
    }
}

// Every code whose argument bytes the input can cut off: the bytes read
// are written as they were, and the reader stops at the end.
TEST(HostileInput, InputEndingInsideEveryCode) {
    struct Case {
        const char* name;
        std::string input;
        std::string out;
    };
    const std::vector<Case> oansi_cases = {
        {"^V", "a\x16", "a\x16"},
        {"^V ^A", "a\x16\x01", "a\x16\x01"},
        {"^V ^H", "a\x16\x08", "a\x16\x08"},
        {"^V ^H row", "a\x16\x08\x05", "a\x16\x08\x05"},
        {"^Y", "a\x19", "a\x19"},
        {"^Y character", "a\x19x", "a\x19x"},
        {"^F", "a\x06", "a\x06"},
        {"^O", "a\x0f", "a\x0f"},
        {"^P", "a\x10", "a\x10"},
        {"^P L", "a\x10L", "a\x10L"},
    };
    for (const std::string& mode : OansiReaders) {
        for (const Case& c : oansi_cases) {
            ProcessResult r = run_on_file(mode, c.input);
            EXPECT_EQ(r.status, 0) << mode << " " << c.name;
            EXPECT_EQ(r.out, c.out) << mode << " " << c.name;
        }
    }
    // The Ansi reader drops a sequence without its final byte.
    const std::vector<Case> ansi_cases = {
        {"ESC", "a\x1b", "a\x1b"},
        {"ESC [", "a\x1b[", "a"},
        {"ESC [ values", "a\x1b[1;3", "a"},
        {"ESC [ value", "a\x1b[12", "a"},
    };
    for (std::string mode : {"-t", "-a"}) {
        for (const Case& c : ansi_cases) {
            ProcessResult r = run_on_file(mode, c.input);
            EXPECT_EQ(r.status, 0) << mode << " " << c.name;
            EXPECT_EQ(r.out, c.out) << mode << " " << c.name;
        }
    }
}

// A value of n digits, wrapped as the reader keeps it: 16 bits.
std::uint16_t wrapped(const std::string& digits) {
    std::uint16_t value = 0;
    for (char d : digits)
        value = static_cast<std::uint16_t>(value * 10 + (d - '0'));
    return value;
}

TEST(HostileInput, SequencesFarBeyondTheirLimits) {
    auto repeat = [](const std::string& piece, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += piece;
        return s;
    };
    // 10 000 values: the first ten count, the rest are read and dropped.
    std::string many_ones = "\x1b[" + repeat("1;", 9999) + "1mX";
    std::string many_sevens = "\x1b[" + repeat("7;", 9999) + "7sX";
    // A value of 10 000 digits wraps as every value does.
    std::string digits(10000, '9');
    std::uint16_t count = wrapped(digits);
    std::string up;
    for (std::uint16_t i = 0; i < (count == 0 ? 1 : count); ++i)
        up += "\x16\x03";
    struct Case {
        const char* name;
        std::string input;
        std::string out;
        std::string err;
    } cases[] = {
        {"10 000 colour values", many_ones, "\x16\x01\x08X", ""},
        {"10 000 values echoed", many_sevens, "\x1b[" + repeat("7;", 9) + "7sX",
         "Unsupported ANSIcode: s\n"},
        {"10 000 digits", "\x1b[" + digits + "AX", up + "X", ""},
        {"10 000 digits echoed", "\x1b[" + digits + "sX",
         "\x1b[" + std::to_string(static_cast<std::int16_t>(count)) + "sX",
         "Unsupported ANSIcode: s\n"},
    };
    for (const auto& c : cases) {
        ProcessResult r = run_on_file("-t", c.input);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, Startup + c.err) << c.name;
    }
}

// ^V takes the byte after it as its code, so a ^Y there is no repeat; a ^Y
// can hold a ^V as its character, and a repeat of 255 writes 255 bytes.
TEST(HostileInput, RepeatsNestedWithVideoCodes) {
    const std::string full(255, '\x16');
    struct Case {
        const char* name;
        std::string input;
        std::string ansi;  // -o, -d and -r
        std::string oecc;  // -e
    } cases[] = {
        {"^V ^Y x 255", "\x16\x19x\xff", "\x16\x19x\xff", "\x16\x19x\xff"},
        {"^Y ^V 255", "\x19\x16\xff", full, full},
        {"^V ^A ^Y: the attribute 25", "\x16\x01\x19x\xff", "\x1b[0;1;34;44mx\xff",
         "[lightblue on blue]x\xff"},
        {"^V ^H ^Y ^Y", "\x16\x08\x19\x19", "\x1b[25;25H", "\x16\x08\x19\x19"},
    };
    for (const std::string& mode : OansiReaders) {
        for (const auto& c : cases) {
            ProcessResult r = run_on_file(mode, c.input);
            EXPECT_EQ(r.status, 0) << mode << " " << c.name;
            EXPECT_EQ(r.out, mode == "-e" ? c.oecc : c.ansi) << mode << " " << c.name;
        }
    }
}

TEST(HostileInput, OutputThatCannotBeWritten) {
    TempDir dir;
    write_file(dir.file("screen"), "text\x16\x01\x1f more text\r\n");
    for (const std::string& mode : AllModes) {
        ProcessResult full = run_zorve({mode, dir.file("screen")}, {.stdout_path = "/dev/full"});
        EXPECT_EQ(full.status, 1) << mode;
        EXPECT_EQ(full.err, Startup + "zorve: error writing standard output: No space left on device\n")
            << mode;
        // Standard output closed: the shell starts zorve without it.
        ProcessResult closed = run_zorve(
            {"-c", "exec \"$0\" \"$@\" >&-", ZORVE_BINARY, mode, dir.file("screen")},
            {.program = "sh"});
        EXPECT_EQ(closed.status, 1) << mode;
        EXPECT_EQ(closed.err, Startup + "zorve: error writing standard output: Bad file descriptor\n")
            << mode;
    }
}

// With standard input closed every key read finds its end at once. The
// files are longer than one read, so that a byte taken by a key read from
// the file instead of the keyboard would show as a gap.
TEST(HostileInput, StandardInputClosedInThePreviewAndTheRunner) {
    TempDir dir;
    const std::string text = std::string(70000, 'A') + std::string(70000, 'B') + "end\r\n";
    write_file(dir.file("preview"), "\x01" + text + "\x0c\x0fRYN\x01" "done");
    ProcessResult preview = run_zorve({"-d", dir.file("preview")}, {.close_stdin = true});
    EXPECT_EQ(preview.status, 0);
    EXPECT_EQ(preview.err, Startup);
    EXPECT_EQ(difference(preview.out, "[enter]" + text +
                                          "[cls]\x1b[H\x1b[0;37;40m\x1b[2J\x1b[1;1H[menu]YN[enter]done"),
              "");

    write_file(dir.file("script"), "\x01" + text + "\x04\x0fNName\r\n\x01" "after\x0fRYN" "never");
    ProcessResult run = run_zorve({"-r", dir.file("script")}, {.close_stdin = true, .cwd = dir.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, Startup);
    EXPECT_EQ(difference(run.out, "Press ENTER to continue: " + text +
                                      "More [Y,n]: Press ENTER to continue: after"),
              "");

    // Without a file the input is standard input, and its failing read is reported.
    ProcessResult no_file = run_zorve({"-d"}, {.close_stdin = true});
    EXPECT_EQ(no_file.status, 1);
    EXPECT_EQ(no_file.err, Startup + "zorve: error reading standard input: Bad file descriptor\n");
}

}  // namespace
