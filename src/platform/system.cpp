#include "platform/system.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// As the board's command interpreter call does, the runner waits for the
// command and leaves the keyboard's interrupt keys to it.
int run_command_line(const char* command_line) {
    flush_output(StandardOutput);
    const char* command = command_line;
    if (std::strncmp(command, CommandInterpreterPrefix, CommandInterpreterPrefixLength) == 0)
        command += CommandInterpreterPrefixLength;

    struct sigaction ignore {}, old_interrupt {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_interrupt);
    sigaction(SIGQUIT, &ignore, &old_quit);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    char shell_name[] = "sh";
    char option[] = "-c";
    char* argv[] = {shell_name, option, const_cast<char*>(command), nullptr};
    pid_t child;
    int error = posix_spawn(&child, "/bin/sh", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error == 0) {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }

    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return error;
}

LocalTime read_local_clock() {
    std::time_t now = std::time(nullptr);
    std::tm fields{};
    LocalTime time;
    if (localtime_r(&now, &fields) == nullptr)
        return time;
    time.year = fields.tm_year + 1900;
    time.month = fields.tm_mon + 1;
    time.day = fields.tm_mday;
    time.hour = fields.tm_hour;
    time.minute = fields.tm_min;
    time.second = fields.tm_sec;
    return time;
}

bool open_script_file(InputStream& script, const char* name) {
    return open_input_file(script, name);
}

bool append_bytes_to_file(const char* name, const void* bytes, std::size_t size) {
    int fd;
    do
        fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    bool written = write_all(fd, bytes, size);
    bool closed = close(fd) == 0;
    return written && closed;
}

long read_caller_record_file(unsigned char* bytes, std::size_t size) {
    int fd;
    do
        fd = open(CallerFileName, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, bytes + got, size - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            close(fd);
            return -1;  // a directory of that name, or a failing disk
        }
    }
    close(fd);
    return static_cast<long>(got);
}

}  // namespace

const SystemInterface RealSystem = {
    run_command_line, read_local_clock,      open_script_file, rewind_input,
    append_bytes_to_file, read_caller_record_file,
};

SystemInterface System = RealSystem;
