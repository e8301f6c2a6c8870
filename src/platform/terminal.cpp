#include "platform/terminal.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/descriptor.h"

namespace {

constexpr int KeyboardFd = 0;
constexpr int ScreenFd = 1;
constexpr char ColourReset[] = "\x1b[0m";

constexpr int EndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// Written before any signal is caught, read by the handlers.
bool KeyboardIsTerminal = false;
termios FoundModes{};
bool ResetColours = false;

// Changed while signals may come.
volatile sig_atomic_t InKeyPress = 0;
volatile sig_atomic_t SessionEnded = 0;
volatile sig_atomic_t CommandGroup = 0;    // the running command's group, 0 when none
volatile sig_atomic_t JobTerminal = -1;    // the terminal whose foreground the command was given
volatile sig_atomic_t PendingSignal = 0;   // a SIGTERM or SIGHUP that came during the command

// Everything below is safe in a signal handler.

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

void set_modes(const termios& modes) {
    while (tcsetattr(KeyboardFd, TCSANOW, &modes) < 0 && errno == EINTR) {
    }
}

// Sets the modes found at the start again, when they have changed: a run in
// the background leaves the terminal alone when nothing is to be mended.
void restore_modes() {
    if (!KeyboardIsTerminal)
        return;
    termios now;
    if (tcgetattr(KeyboardFd, &now) == 0 && same_modes(now, FoundModes))
        return;
    set_modes(FoundModes);
}

// The terminal's own modes, but each key press is one byte at once, unechoed.
// The keys that send signals keep working.
termios key_press_modes() {
    termios modes = FoundModes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

void leave_terminal() {
    if (SessionEnded)
        return;
    SessionEnded = 1;
    InKeyPress = 0;
    restore_modes();
    if (ResetColours)
        write_all(ScreenFd, ColourReset, sizeof ColourReset - 1);  // nowhere to tell a failure
}

void set_disposition(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void unblock(int signal_number) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

[[noreturn]] void end_by_signal(int signal_number) {
    leave_terminal();
    set_disposition(signal_number, SIG_DFL);
    unblock(signal_number);
    raise(signal_number);
    _exit(128 + signal_number);  // the signal's default did not end the program
}

// Stops the program as SIGTSTP's default does, with the terminal's modes as
// found; continued, it takes up the key press it was in. (In an orphaned
// process group the system ignores the stop, and the run just goes on.)
void stop_program() {
    restore_modes();
    struct sigaction previous {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &previous);
    unblock(SIGTSTP);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &previous, nullptr);
    if (InKeyPress)
        set_modes(key_press_modes());
}

// The terminal's foreground back to the run's group. Asked from the
// background, which the system refuses while SIGTTOU is let in.
void take_terminal_back() {
    sigset_t hold, previous;
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, &previous);
    tcsetpgrp(JobTerminal, getpgrp());
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void on_ending_signal(int signal_number) {
    int saved_errno = errno;
    if (CommandGroup > 0) {
        kill(-static_cast<pid_t>(CommandGroup), signal_number);
        if (signal_number == SIGTERM || signal_number == SIGHUP)
            PendingSignal = signal_number;
        errno = saved_errno;
        return;
    }
    end_by_signal(signal_number);
}

void on_stop_signal(int) {
    int saved_errno = errno;
    if (CommandGroup > 0)
        kill(-static_cast<pid_t>(CommandGroup), SIGTSTP);  // the wait for it stops the run too
    else
        stop_program();
    errno = saved_errno;
}

// Continued after a stop that no handler saw (SIGSTOP): the shell may have
// set its own modes meanwhile.
void on_continue(int) {
    int saved_errno = errno;
    if (InKeyPress)
        set_modes(key_press_modes());
    errno = saved_errno;
}

void session_signals(sigset_t& set) {
    sigemptyset(&set);
    for (int s : EndingSignals)
        sigaddset(&set, s);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
}

bool ignored(int signal_number) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

// Catches the signal unless it was ignored when the run began (a job
// started in the background, or by nohup, keeps ignoring what it ignored).
void catch_signal(int signal_number, void (*handler)(int)) {
    if (ignored(signal_number))
        return;
    struct sigaction action {};
    action.sa_handler = handler;
    session_signals(action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void start_terminal_session(bool reset_colours) {
    KeyboardIsTerminal = tcgetattr(KeyboardFd, &FoundModes) == 0;
    ResetColours = reset_colours;
    InKeyPress = 0;
    SessionEnded = 0;
    CommandGroup = 0;
    JobTerminal = -1;
    PendingSignal = 0;
    for (int s : EndingSignals)
        catch_signal(s, on_ending_signal);
    catch_signal(SIGTSTP, on_stop_signal);
    catch_signal(SIGCONT, on_continue);
}

bool keyboard_is_terminal() { return KeyboardIsTerminal; }

void begin_key_press() {
    if (!KeyboardIsTerminal)
        return;
    InKeyPress = 1;
    set_modes(key_press_modes());
}

void end_key_press() {
    if (!InKeyPress)
        return;
    InKeyPress = 0;  // first: a stop between the two lines then restores the modes itself
    set_modes(FoundModes);
}

void end_terminal_session() { leave_terminal(); }

CommandStart prepare_command() {
    CommandStart start;
    sigset_t hold;
    session_signals(hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, &start.previous_mask);
    // The controlling terminal, whichever of the standard streams it is (or
    // none: a command may read /dev/tty with the keys on a pipe), when the
    // run holds its foreground.
    int terminal = keep_off_standard_streams(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (terminal >= 0 && tcgetpgrp(terminal) != getpgrp()) {
        close(terminal);
        terminal = -1;
    }
    start.terminal = terminal;
    return start;
}

void enter_command_process(const CommandStart& start) {
    setpgid(0, 0);
    if (start.terminal >= 0)
        tcsetpgrp(start.terminal, getpid());  // SIGTTOU is still held back here
    // The run's handlers are not the command's (a signal held back until
    // now must find the default); what the run was started ignoring stays
    // ignored, but SIGINT and SIGQUIT are the command's to act on, and
    // SIGPIPE and SIGXFSZ, which the run may ignore for itself, take their
    // defaults again.
    for (int s : {SIGTERM, SIGHUP, SIGTSTP, SIGCONT})
        if (!ignored(s))
            set_disposition(s, SIG_DFL);
    for (int s : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ})
        set_disposition(s, SIG_DFL);
    sigprocmask(SIG_SETMASK, &start.previous_mask, nullptr);
}

void command_running(const CommandStart& start, pid_t pid) {
    if (pid > 0) {
        setpgid(pid, pid);  // also done by the process itself: whichever comes first
        CommandGroup = pid;
        // Also done by the process itself; however it went, the foreground
        // is taken back when the command ends.
        JobTerminal = start.terminal;
        if (start.terminal >= 0)
            tcsetpgrp(start.terminal, pid);
    } else if (start.terminal >= 0) {
        close(start.terminal);
    }
    sigprocmask(SIG_SETMASK, &start.previous_mask, nullptr);
}

void command_stopped() {
    termios command_modes;
    bool kept = KeyboardIsTerminal && tcgetattr(KeyboardFd, &command_modes) == 0;
    if (JobTerminal >= 0)
        take_terminal_back();
    stop_program();
    // Continued: the command as it was left, in the foreground again.
    if (kept)
        set_modes(command_modes);
    if (JobTerminal >= 0)
        tcsetpgrp(JobTerminal, static_cast<pid_t>(CommandGroup));
    kill(-static_cast<pid_t>(CommandGroup), SIGCONT);
}

void command_finished() {
    sigset_t hold, previous;
    session_signals(hold);
    sigprocmask(SIG_BLOCK, &hold, &previous);
    CommandGroup = 0;
    if (JobTerminal >= 0) {
        take_terminal_back();
        close(JobTerminal);
        JobTerminal = -1;
    }
    // Whatever ended it: a command killed under its shell leaves the modes
    // it set as surely as one killed itself, and the shell reports a status.
    restore_modes();
    int pending = PendingSignal;
    PendingSignal = 0;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (pending != 0)
        end_by_signal(pending);
}
