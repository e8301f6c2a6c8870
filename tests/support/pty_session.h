// Running the built binary on a pseudo-terminal, as a person at a screen would.
#pragma once

#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

struct PtyOptions {
    std::string cwd;           // working directory; empty: the test's own
    bool cooked = false;       // the terminal's own line editing and echo, else raw mode
    std::string program;       // run this program (looked up in PATH) instead of zorve
    bool nonblocking = false;  // the terminal opened in non-blocking mode
    // LC_ALL for the program: the C locale, where zorve writes its bytes
    // as they are, unless a test asks for another (C.UTF-8: a UTF-8 terminal).
    std::string locale = "C";
};

class PtySession {
public:
    // Starts zorve with the arguments on a new terminal, in raw mode (no
    // echo, no line editing, no line-end translation) unless cooked is set.
    // A program (looked up in PATH) may be started in place of zorve.
    explicit PtySession(const std::vector<std::string>& args, const std::string& cwd = "",
                        bool cooked = false, const std::string& program = "");
    PtySession(const std::vector<std::string>& args, const PtyOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Waits until the text has appeared on the screen at or after `from`
    // (a byte offset into screen()); false when it has not within the time.
    bool wait_for(const std::string& text, std::size_t from = 0, int timeout_ms = 5000);
    // Reads whatever arrives for the time; true when nothing arrived.
    bool stays_quiet(int ms = 300);
    void send(const std::string& keys);
    // Sends end of input (the terminal's EOF character; needs a cooked terminal).
    void send_end_of_input();
    // Waits for the program to end; its exit status, or -1 when it did not end in time.
    int wait_exit(int timeout_ms = 5000);

    const std::string& screen() const { return seen_; }
    // The terminal's modes now, as the program on it sees them.
    termios modes() const;
    // Sends the signal to the program.
    void signal(int signal_number);
    pid_t pid() const { return pid_; }

private:
    bool pump(int timeout_ms);
    bool reap();  // true once the program has ended
    pid_t pid_ = -1;
    int master_ = -1;
    int status_ = -1;
    std::string seen_;
};
