/*
 * Starts a program on a new pseudo-terminal and drives it from the master side: keys are written
 * in, and what the program shows is appended to one growing text. Only pump reads, so that text
 * grows only while a caller is inside wait_for, stays_quiet or wait_exit. status_ stays negative
 * until reap has collected the child, which tells the destructor whether there is still a process
 * to end.
 */
#include "support/pty_session.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// The options not named here, nonblocking and locale, keep their defaults.
PtySession::PtySession(const std::vector<std::string>& args, const std::string& cwd, bool cooked,
                       const std::string& program)
    : PtySession(args, PtyOptions{cwd, cooked, program}) {}

PtySession::PtySession(const std::vector<std::string>& args, const PtyOptions& options) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
        // The child sets the mode itself before exec, so the program's first read already meets
        // it; set from the parent, it could come too late.
        if (!options.cooked) {
            termios mode;
            tcgetattr(0, &mode);
            cfmakeraw(&mode);
            tcsetattr(0, TCSANOW, &mode);
        }
        // Standard input, output and error share the one open terminal.
        if (options.nonblocking)
            fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        // LC_ALL outranks LANG and the other LC_ variables, so the locale of whoever runs the
        // tests has no effect.
        setenv("LC_ALL", options.locale.c_str(), 1);
        const char* file = options.program.empty() ? ZORVE_BINARY : options.program.c_str();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(file));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(file, argv.data());
        _exit(127);
    }
}

PtySession::~PtySession() {
    // Once collected, the process number may belong to another process, so only an uncollected
    // child is killed. The wait keeps it from staying a zombie.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
}

// Makes one read of at most 4096 bytes. False means either that the time ran out or that the
// terminal is closed; reap tells whether the program has ended.
bool PtySession::pump(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0)
        return false;
    char chunk[4096];
    ssize_t n = read(master_, chunk, sizeof chunk);
    if (n <= 0)
        return false;  // EIO: the program has closed the terminal
    seen_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

// Searches before it waits, so text that has already arrived counts. Each search starts again at
// `from`, which finds a text split between two reads.
bool PtySession::wait_for(const std::string& text, std::size_t from, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (seen_.size() >= from && seen_.find(text, from) != std::string::npos)
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        // Nothing more to read and the program has ended: the text will not come.
        if (!pump(static_cast<int>(left)) && reap())
            return seen_.size() >= from && seen_.find(text, from) != std::string::npos;
    }
}

bool PtySession::stays_quiet(int ms) {
    std::size_t before = seen_.size();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()).count();
        // A remainder under a millisecond is cut to 0, with which poll would not wait at all,
        // hence the 1.
        if (!pump(static_cast<int>(left > 0 ? left : 1)))
            break;
    }
    return seen_.size() == before;
}

// The terminal may take fewer bytes than offered, so the loop goes on from there. An error other
// than EINTR drops the rest.
void PtySession::send(const std::string& keys) {
    std::size_t done = 0;
    while (done < keys.size()) {
        ssize_t n = write(master_, keys.data() + done, keys.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void PtySession::send_end_of_input() {
    termios mode;
    tcgetattr(master_, &mode);
    send(std::string(1, static_cast<char>(mode.c_cc[VEOF])));
}

// A child can be collected only once, so its status is kept and later calls answer from it.
bool PtySession::reap() {
    if (status_ >= 0)
        return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_)
        return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

int PtySession::wait_exit(int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!reap()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        // Reading goes on during the wait, since a program blocked on a full terminal could not
        // end.
        pump(20);
    }
    // Takes in what the program wrote last, until 50 ms pass without output, so that screen() has
    // it.
    while (pump(50)) {
    }
    return status_;
}

termios PtySession::modes() const {
    termios mode{};
    tcgetattr(master_, &mode);
    return mode;
}

void PtySession::signal(int signal_number) { kill(pid_, signal_number); }
