// The terminal of a run that shows screens (-d, -r): the keyboard's modes
// as the run found them, the single key presses of the preview, the colours
// at the end, the signals that end or stop a run, and the terminal's
// foreground while a command of the script runs.
#pragma once

#include <csignal>
#include <sys/types.h>

// Notes the keyboard's modes when standard input is a terminal, and catches
// the signals that end the run (SIGINT, SIGQUIT, SIGTERM, SIGHUP; each one
// that was not ignored) or stop it (SIGTSTP, SIGCONT), so that they leave
// the terminal as it was found. With reset_colours the run's end, by any
// way, writes ESC "[0m" on standard output, so that the shell's prompt
// after it is not drawn in the last colour of the screen.
void start_terminal_session(bool reset_colours);

// Standard input is a terminal whose modes the session keeps.
bool keyboard_is_terminal();

// Around the read of one key press: non-canonical mode without echo, so
// that one key is one byte, then the terminal's own modes again at once.
void begin_key_press();
void end_key_press();

// The end of the run: the modes as found, the colours reset. Standard
// output must be flushed before. Only the first call acts.
void end_terminal_session();

// A command of the script runs in a process group of its own. While it
// runs, the signals that would end the run are passed to its whole group
// instead, and when the run holds the foreground of its terminal, the group
// is given the foreground (the keyboard and its interrupt keys), as a shell
// gives it to a job.
struct CommandStart {
    sigset_t previous_mask;
    int terminal = -1;  // the terminal to hand over, open while the command runs
};

// Before the command's process is made: holds the session's signals back.
CommandStart prepare_command();
// In the new process, before it runs the command: its own group, the
// foreground when it is handed over, the signals as a new program expects
// them. Safe between fork and exec.
void enter_command_process(const CommandStart& start);
// In the run, once the process is made (pid 0 when it could not be made).
void command_running(const CommandStart& start, pid_t pid);
// The command has stopped (a stop key at the terminal): the run stops with
// it, as the job the shell knows, and when continued goes on with the command.
void command_stopped();
// The command has ended, however it ended: the foreground is taken back,
// and the terminal's modes are those the run found again. A SIGTERM or
// SIGHUP that came while it ran now ends the run by the same signal.
void command_finished();
