// Modes -d and -r on a real terminal: keys typed ahead stay for whoever
// reads next, a keyboard in non-blocking mode is waited for, one key press
// ends one pause of the preview, the terminal's modes and colours are left
// as they were found however the run ends, and a command of the script
// holds the keyboard and gets the signals meant for the run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "frame/command_line.h"
#include "support/process.h"
#include "support/pty_session.h"

namespace {

const std::string Startup = StartupLine;
const std::string ColourReset = "\x1b[0m";

// The modes of a new terminal, as the cooked sessions start with them.
termios fresh_terminal_modes() {
    int master = -1, slave = -1;
    termios modes{};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(slave, &modes);
        close(master);
        close(slave);
    }
    return modes;
}

::testing::AssertionResult same_modes(const termios& got, const termios& expected) {
    if (got.c_iflag == expected.c_iflag && got.c_oflag == expected.c_oflag &&
        got.c_cflag == expected.c_cflag && got.c_lflag == expected.c_lflag &&
        std::memcmp(got.c_cc, expected.c_cc, sizeof got.c_cc) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "lflag " << std::oct << got.c_lflag << " (expected " << expected.c_lflag << "), iflag "
           << got.c_iflag << " (" << expected.c_iflag << "), oflag " << got.c_oflag << " ("
           << expected.c_oflag << ")";
}

// Waits until the program has put its terminal into the mode of a key
// press (no line editing), so that what the test does next meets it there.
bool waits_for_one_key(const PtySession& session) {
    for (int i = 0; i < 500; ++i) {
        if ((session.modes().c_lflag & ICANON) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void write_script(const TempDir& dir, const std::string& name, const std::string& text,
                  bool executable = false) {
    write_file(dir.file(name), text);
    if (executable)
        chmod(dir.file(name).c_str(), 0755);
}

// A process that has ended (a zombie waiting for a parent counts as ended).
bool process_gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return true;
    std::string line;
    std::getline(stat, line);
    std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool ends_soon(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        if (process_gone(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(TerminalSession, ALineTypedForACommandIsTheCommandsToRead) {
    TempDir dir;
    write_script(dir, "line.sh", "#!/bin/sh\nread line\nprintf '<%s>' \"$line\"\n", true);
    write_script(dir, "script.bbs",
                 "Pick: \x0fRYN\r\n\x0f" "C./line.sh\r\n\x0fOans\r\nName: \x0fNname\r\nend");
    PtySession session({"-r", "script.bbs"}, PtyOptions{.cwd = dir.path(), .cooked = true});
    ASSERT_TRUE(session.wait_for("Pick: "));
    // The key, a blank that ends it, and the rest of the line for the command.
    session.send("y for-the-command\r");
    ASSERT_TRUE(session.wait_for("<for-the-command>Name: "));
    session.send("for the runner\r");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_NE(session.screen().find("end"), std::string::npos) << session.screen();
    EXPECT_EQ(read_file(dir.file("ans")), "\r\n  name: for the runner\r\n");
}

TEST(TerminalSession, ACommandHasTheTerminalWhileTheKeysComeFromAPipe) {
    TempDir dir;
    write_script(dir, "ask.sh", "#!/bin/sh\nread line < /dev/tty\nprintf '<%s>' \"$line\"\n", true);
    write_script(dir, "script.bbs", "\x0fRYN\r\n\x0f" "C./ask.sh\r\nend");
    PtySession session({"-c", "printf 'y\\n' | \"$0\" -r script.bbs", ZORVE_BINARY},
                       PtyOptions{.cwd = dir.path(), .cooked = true, .program = "sh"});
    ASSERT_TRUE(session.wait_for(Startup.substr(0, 10)));
    EXPECT_TRUE(session.stays_quiet());
    session.send("typed at the terminal\r");
    ASSERT_TRUE(session.wait_for("<typed at the terminal>end"));
    EXPECT_EQ(session.wait_exit(), 0);
}

// Standard input, output and error share one open terminal in non-blocking
// mode: reads find no key yet, writes find the screen full.
TEST(TerminalSession, ANonBlockingTerminalIsWaitedFor) {
    TempDir dir;
    write_script(dir, "menu.bbs", "Pick: \x0fRYN\r\nafter");
    PtySession runner({"-r", "menu.bbs"}, PtyOptions{.cwd = dir.path(), .nonblocking = true});
    ASSERT_TRUE(runner.wait_for("Pick: "));
    EXPECT_TRUE(runner.stays_quiet());
    runner.send("y\n");
    ASSERT_TRUE(runner.wait_for("after"));
    EXPECT_EQ(runner.wait_exit(), 0);

    write_script(dir, "pause.bbs", "\x01" "after");
    PtySession preview({"-d", "pause.bbs"}, PtyOptions{.cwd = dir.path(), .nonblocking = true});
    ASSERT_TRUE(preview.wait_for("[enter]"));
    EXPECT_TRUE(preview.stays_quiet());
    preview.send("x");
    ASSERT_TRUE(preview.wait_for("after"));
    EXPECT_EQ(preview.wait_exit(), 0);

    // The screen is read only after a while: the writes must wait for room.
    const std::string text(1 << 20, 'A');
    write_script(dir, "long", text + "END");
    PtySession screen({"-o", "long"}, PtyOptions{.cwd = dir.path(), .nonblocking = true});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(screen.wait_for("END", 0, 30000));
    EXPECT_EQ(screen.wait_exit(), 0);
    EXPECT_EQ(screen.screen(), Startup + text + "END");

    // The converted input itself, typed on a line-editing terminal.
    PtySession typed({"-t"}, PtyOptions{.cooked = true, .nonblocking = true});
    ASSERT_TRUE(typed.wait_for(Startup.substr(0, 10)));
    EXPECT_TRUE(typed.stays_quiet());
    typed.send("a\x1b[2Jb\r");
    typed.send_end_of_input();
    EXPECT_EQ(typed.wait_exit(), 0);
    EXPECT_NE(typed.screen().find("a\x0c" "b\r\n"), std::string::npos) << typed.screen();
}

TEST(TerminalSession, OneKeyPressEndsOnePauseOfThePreview) {
    TempDir dir;
    write_script(dir, "screen.bbs", "\x0c" "A\x0fRYN" "B");
    const termios found = fresh_terminal_modes();
    PtySession session({"-d", "screen.bbs"}, PtyOptions{.cwd = dir.path(), .cooked = true});
    ASSERT_TRUE(session.wait_for("[cls]"));
    ASSERT_TRUE(waits_for_one_key(session));
    session.send("x");  // no Enter
    std::size_t mark = session.screen().size();
    ASSERT_TRUE(session.wait_for("A[menu]", mark));
    EXPECT_TRUE(session.stays_quiet());  // the menu's pause has a key of its own
    session.send("y");
    ASSERT_TRUE(session.wait_for("A[menu]YNB", mark));
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(session.screen().find_first_of("xy", session.screen().find("[cls]")), std::string::npos)
        << "keys are not echoed";
    EXPECT_TRUE(same_modes(session.modes(), found));
}

TEST(TerminalSession, AnInterruptedPreviewLeavesTheTerminalAsFound) {
    TempDir dir;
    write_script(dir, "screen.bbs", "\x16\x01\x1e" "coloured\x0c" "never");
    const termios found = fresh_terminal_modes();
    struct Way {
        const char* name;
        int signal_number;
        bool by_key;
    } ways[] = {{"the interrupt key", SIGINT, true},
                {"SIGTERM", SIGTERM, false},
                {"SIGHUP", SIGHUP, false},
                {"SIGQUIT", SIGQUIT, false}};
    for (const Way& way : ways) {
        PtySession session({"-d", "screen.bbs"}, PtyOptions{.cwd = dir.path(), .cooked = true});
        ASSERT_TRUE(session.wait_for("[cls]")) << way.name;
        ASSERT_TRUE(waits_for_one_key(session)) << way.name;
        if (way.by_key)
            session.send(std::string(1, static_cast<char>(found.c_cc[VINTR])));
        else
            session.signal(way.signal_number);
        EXPECT_EQ(session.wait_exit(), 128 + way.signal_number) << way.name;
        EXPECT_TRUE(same_modes(session.modes(), found)) << way.name;
        const std::string& screen = session.screen();
        EXPECT_EQ(screen.substr(screen.size() - ColourReset.size()), ColourReset) << way.name;
    }
}

// A shell with job control runs the preview; the stop key stops it in a
// pause, and the shell brings it back with fg.
TEST(TerminalSession, AStoppedPreviewLeavesTheShellASaneTerminal) {
    TempDir dir;
    write_script(dir, "screen.bbs", "\x0c" "after");
    const std::string job =
        "set -m; stty -g > before; \"$0\" -d screen.bbs; stty -g > stopped; echo stopped; "
        "fg > /dev/null; stty -g > after";
    PtySession session({"-c", job, ZORVE_BINARY},
                       PtyOptions{.cwd = dir.path(), .cooked = true, .program = "bash"});
    ASSERT_TRUE(session.wait_for("[cls]"));
    ASSERT_TRUE(waits_for_one_key(session));
    session.send(std::string(1, static_cast<char>(fresh_terminal_modes().c_cc[VSUSP])));
    ASSERT_TRUE(session.wait_for("stopped\r\n"));
    ASSERT_TRUE(waits_for_one_key(session));  // continued, in its pause again
    session.send("x");
    ASSERT_TRUE(session.wait_for("after"));
    EXPECT_EQ(session.wait_exit(), 0);
    std::string before = read_file(dir.file("before"));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(read_file(dir.file("stopped")), before);
    EXPECT_EQ(read_file(dir.file("after")), before);
}

TEST(TerminalSession, ColoursAreResetWhereverTheRunEnds) {
    TempDir dir;
    const std::string colour = "\x16\x01\x1e";  // yellow on blue
    const std::string ansi_colour = "\x1b[0;1;33;44m";
    struct Case {
        const char* name;
        std::string mode;
        std::string script;
        std::string screen;  // after the start-up line
    } cases[] = {
        {"-d, end of input", "-d", colour + "Text", ansi_colour + "Text" + ColourReset},
        {"-d, empty input", "-d", "", ColourReset},
        {"-r, end of script", "-r", colour + "Text", ansi_colour + "Text" + ColourReset},
        {"-r, quit", "-r", colour + "Q\x0fQnever", ansi_colour + "Q" + ColourReset},
        {"-r, hangup", "-r", colour + "\x06\x0e", ansi_colour + "Goodbye for now...\n" + ColourReset},
        {"-r, an error", "-r", colour + "E\x0fSnone\r\n",
         ansi_colour + "E" + ColourReset + "Couldn't open none.bbs\n"},
    };
    for (const Case& c : cases) {
        write_script(dir, "script.bbs", c.script);
        PtySession session({c.mode, "script.bbs"}, PtyOptions{.cwd = dir.path()});
        session.wait_exit();
        EXPECT_EQ(session.screen(), Startup + c.screen) << c.name;
    }
}

// door.sh starts a child of its own, notes both, leaves the terminal raw
// and waits.
const char DoorScript[] =
    "#!/bin/sh\nsleep 60 &\necho $$ $! > pids\nstty -echo -icanon\necho ready\nwait\n";

TEST(TerminalSession, ASignalToTheRunnerReachesTheWholeCommand) {
    TempDir dir;
    write_script(dir, "door.sh", DoorScript, true);
    write_script(dir, "script.bbs", "\x0f" "C./door.sh\r\nafter");
    const termios found = fresh_terminal_modes();
    for (int signal_number : {SIGTERM, SIGHUP}) {
        PtySession session({"-r", "script.bbs"}, PtyOptions{.cwd = dir.path(), .cooked = true});
        ASSERT_TRUE(session.wait_for("ready"));
        pid_t shell = 0, child = 0;
        std::ifstream(dir.file("pids")) >> shell >> child;
        ASSERT_GT(child, 0);
        session.signal(signal_number);
        EXPECT_EQ(session.wait_exit(), 128 + signal_number) << strsignal(signal_number);
        EXPECT_TRUE(ends_soon(shell)) << strsignal(signal_number);
        EXPECT_TRUE(ends_soon(child)) << strsignal(signal_number);
        EXPECT_TRUE(same_modes(session.modes(), found)) << strsignal(signal_number);
        EXPECT_EQ(session.screen().find("after"), std::string::npos);
    }
}

TEST(TerminalSession, TheInterruptKeyDuringACommandIsTheCommands) {
    TempDir dir;
    // exec: a shell that is still starting its last command when the key
    // comes would wait for it, as shells do, and go on.
    write_script(dir, "door.sh", "#!/bin/sh\necho ready\nexec sleep 60\n", true);
    write_script(dir, "script.bbs", "\x0f" "C./door.sh\r\nafter");
    PtySession session({"-r", "script.bbs"}, PtyOptions{.cwd = dir.path(), .cooked = true});
    ASSERT_TRUE(session.wait_for("ready"));
    session.send(std::string(1, static_cast<char>(fresh_terminal_modes().c_cc[VINTR])));
    ASSERT_TRUE(session.wait_for("after")) << session.screen();
    EXPECT_EQ(session.wait_exit(), 0);
}

// A command that sets the terminal raw and is killed under its shell (which
// then reports 137, an ordinary exit to the run): the next pause finds the
// terminal's modes as the run found them, so that Enter ends it. The run is
// a job of a shell with job control, as at the sysop's prompt.
TEST(TerminalSession, ACommandKilledUnderItsShellLeavesTheModesAsFound) {
    TempDir dir;
    write_script(dir, "raw.sh", "#!/bin/sh\nstty raw -echo\nkill -KILL $$\n", true);
    write_script(dir, "script.bbs", "\x0f" "C./raw.sh;echo${IFS}status${IFS}$?\r\n\x01" "after");
    const std::string job =
        "set -m; stty -g > before; \"$0\" -r script.bbs; echo \"run $?\"; stty -g > after";
    PtySession session({"-c", job, ZORVE_BINARY},
                       PtyOptions{.cwd = dir.path(), .cooked = true, .program = "bash"});
    ASSERT_TRUE(session.wait_for("status 137"));
    ASSERT_TRUE(session.wait_for("Press ENTER to continue: "));
    EXPECT_TRUE(same_modes(session.modes(), fresh_terminal_modes()));
    session.send("\r");
    EXPECT_TRUE(session.wait_for("after")) << session.screen();
    EXPECT_TRUE(session.wait_for("run 0"));
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(read_file(dir.file("after")), read_file(dir.file("before")));
}

}  // namespace
