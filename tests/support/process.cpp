/*
 * Runs a program as a child with its three standard streams redirected, feeds it input while
 * collecting both outputs in one poll loop, and turns the way it ended into one status number.
 * Around that stand helpers for the tests: reading and writing whole files, a temporary directory
 * tied to the life of an object, and the corpus as a sorted list of paths or as one joined stream.
 * The places of the binary and of the test data come from the macros ZORVE_BINARY and
 * ZORVE_TEST_DATA.
 */
#include "support/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "sauce/trailer.h"

namespace fs = std::filesystem;

// After the fork the child only rewires its descriptors and becomes the program, while the parent
// pumps the pipes. A child that cannot enter its directory or open its files ends with 126, one
// that cannot start the program with 127, so a test sees both as ordinary statuses.
ProcessResult run_zorve(const std::vector<std::string>& args, const ProcessOptions& options) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        // An ignored signal stays ignored across exec, and the parent ignores SIGPIPE from its
        // first run on; later children would inherit that without this reset.
        signal(SIGPIPE, SIG_DFL);
        // The directory changes before the files are opened, so relative stdin_path and
        // stdout_path are looked up in cwd.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        if (options.close_stdin) {
            close(0);
        } else if (!options.stdin_path.empty()) {
            int fd = open(options.stdin_path.c_str(), O_RDONLY);
            if (fd < 0)
                _exit(126);
            dup2(fd, 0);
            close(fd);
        } else {
            dup2(in_pipe[0], 0);
        }
        if (!options.stdout_path.empty()) {
            int fd = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                _exit(126);
            dup2(fd, 1);
            close(fd);
        } else {
            dup2(out_pipe[1], 1);
        }
        // Descriptor 1 is in its final place by now, so a merged standard error follows it into
        // the file when stdout_path is set.
        if (options.merge_stderr)
            dup2(1, 2);
        else
            dup2(err_pipe[1], 2);
        // A child that kept the write end of its own input pipe would never see the end of its
        // input.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        const char* program = options.program.empty() ? ZORVE_BINARY : options.program.c_str();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program, argv.data());
        _exit(127);
    }
    // A read from an output pipe gives 0 only when every copy of its write end is closed, the
    // parent's included.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);

    ProcessResult result;
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    int held_open = -1;  // the write end of standard input, once all of `input` is written
    // Setting in_fd to -1 takes the pipe out of the poll set and lets the loop end. With
    // keep_stdin_open the descriptor lives on in held_open, so the child sees no end of input.
    auto input_written = [&] {
        if (options.keep_stdin_open)
            held_open = in_fd;
        else
            close(in_fd);
        in_fd = -1;
    };
    if (options.input.empty())
        input_written();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.time_limit_ms);
    // A blocking write larger than the room in the pipe could wait for a child that is itself
    // waiting for its output to be read.
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
    if (in_fd >= 0)
        fcntl(in_fd, F_SETFL, O_NONBLOCK);
    // A child that ends without reading its input makes write fail, which the loop handles,
    // instead of killing the test program by a signal.
    signal(SIGPIPE, SIG_IGN);
    bool out_open = true, err_open = true;
    // Until the input is all written too: with both outputs in files the
    // pipes of the two end at once.
    while (out_open || err_open || in_fd >= 0) {
        pollfd fds[3];
        int n = 0;
        if (out_open)
            fds[n++] = {out_pipe[0], POLLIN, 0};
        if (err_open)
            fds[n++] = {err_pipe[0], POLLIN, 0};
        if (in_fd >= 0)
            fds[n++] = {in_fd, POLLOUT, 0};
        // One wait lasts a minute at most, or what is left of the limit: with 1500 ms allowed and
        // 400 gone, about 1100.
        int wait_ms = 60000;
        if (options.time_limit_ms > 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            wait_ms = static_cast<int>(std::min<long long>(left, wait_ms));
        }
        if (poll(fds, static_cast<nfds_t>(n), wait_ms) <= 0)
            break;  // a run that hangs fails the test instead of the suite
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0)
                continue;
            char chunk[65536];
            if (fds[i].fd == in_fd) {
                ssize_t w = write(in_fd, options.input.data() + written, options.input.size() - written);
                if (w > 0)
                    written += static_cast<std::size_t>(w);
                if (w < 0 || written == options.input.size())
                    input_written();
                continue;
            }
            // A closed pipe is reported in revents without being asked for, and also leads here:
            // the reads give the bytes still in it, then 0.
            ssize_t r = read(fds[i].fd, chunk, sizeof chunk);
            if (r > 0) {
                (fds[i].fd == out_pipe[0] ? result.out : result.err).append(chunk, static_cast<std::size_t>(r));
            } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                (fds[i].fd == out_pipe[0] ? out_open : err_open) = false;
            }
        }
    }
    // Only a loop that was broken off, by the limit or by poll, leaves one of the three open.
    bool hung = out_open || err_open || in_fd >= 0;
    if (in_fd >= 0)
        close(in_fd);
    if (held_open >= 0)
        close(held_open);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    // The kill must come before waitpid, which would otherwise block on a child that hangs.
    // SIGKILL is 9, so the status becomes 128 + 9 = 137.
    if (hung)
        kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TempDir::TempDir() {
    // mkdtemp replaces the six X in place, so pattern holds the real name of the new directory
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "zorve-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> corpus_files() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(test_data("corpus")))
        if (entry.is_regular_file() && entry.path().extension() == ".ans")
            files.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting gives corpus_art the same stream on each
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string corpus_art() {
    std::string ansi;
    for (const std::string& file : corpus_files()) {
        std::string art = read_file(file);
        // The trailer is measured back from the end of the file, so it comes off before the cut
        // below moves that end.
        art.resize(art.size() -
                   trailer_tail_size(reinterpret_cast<const unsigned char*>(art.data()), art.size()));
        // Without a 0x1a byte find gives npos, and substr then keeps the whole text.
        art = art.substr(0, art.find('\x1a'));
        std::replace(art.begin(), art.end(), '\0', ' ');
        ansi += art;
    }
    return ansi;
}

std::string nul_cut_message(unsigned long long offset) {
    return "zorve: conversion ended at a NUL byte at offset " + std::to_string(offset) +
           "; the rest of the input was not converted\n";
}

std::string corpus_nul_cut_message(const std::string& file) {
    // bs-alove holds a second, damaged copy of its picture after a NUL;
    // tests/make-corpus cuts cl!-al02 in its middle.
    static const std::pair<const char*, unsigned long long> Cut[] = {
        {"bs-alove.ans", 6595},
        {"cl!-al02-cut.ans", 3053},
    };
    // Only the last part of the path is compared, so the file may lie in any directory.
    for (const auto& [name, offset] : Cut)
        if (fs::path(file).filename() == name)
            return nul_cut_message(offset);
    return "";
}

std::string test_data(const std::string& relative) {
    return std::string(ZORVE_TEST_DATA) + "/" + relative;
}

std::string built_program(const char* name) {
    return (std::filesystem::path(ZORVE_BINARY).parent_path() / name).string();
}
