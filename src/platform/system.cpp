#include "platform/system.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/descriptor.h"
#include "platform/error_output.h"
#include "platform/local_zone.h"
#include "platform/terminal.h"

extern char** environ;

namespace {

// Runs the command through /bin/sh in a process group of its own and waits
// for it, as a shell runs a job: the command has the terminal's keyboard
// (and its interrupt keys) while it runs, and the signals that would end the
// run reach the command first (platform/terminal.h). The system's error
// number comes back through a pipe that closes by itself when the shell
// starts.
int run_command_line(const char* command_line) {
    flush_output(StandardOutput);
    flush_messages();
    const char* command = command_line;
    if (std::strncmp(command, CommandInterpreterPrefix, CommandInterpreterPrefixLength) == 0)
        command += CommandInterpreterPrefixLength;
    char shell_name[] = "sh";
    char option[] = "-c";
    char* argv[] = {shell_name, option, const_cast<char*>(command), nullptr};

    int report[2];
    if (pipe(report) != 0)
        return errno;
    report[0] = keep_off_standard_streams(report[0]);
    report[1] = keep_off_standard_streams(report[1]);
    if (report[0] < 0 || report[1] < 0) {
        int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    CommandStart start = prepare_command();
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        enter_command_process(start);
        execve("/bin/sh", argv, environ);
        int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    int error = child < 0 ? errno : 0;
    command_running(start, child > 0 ? child : 0);
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        command_finished();
        return error;
    }

    int failed_start = 0;
    ssize_t got;
    do
        got = read(report[0], &failed_start, sizeof failed_start);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WUNTRACED);
        if (done < 0 && errno == EINTR)
            continue;
        if (done == child && WIFSTOPPED(status)) {
            command_stopped();
            continue;
        }
        break;
    }
    command_finished();
    return got == sizeof failed_start ? failed_start : 0;
}

LocalTime read_local_clock() {
    std::time_t now = std::time(nullptr);
    std::tm fields{};
    LocalTime time;
    if (!local_time(now, fields))
        return time;
    time.year = fields.tm_year + 1900;
    time.month = fields.tm_mon + 1;
    time.day = fields.tm_mday;
    time.hour = fields.tm_hour;
    time.minute = fields.tm_min;
    time.second = fields.tm_sec;
    return time;
}

// A script never holds the run in open(): a FIFO that nobody writes to is
// a file that cannot be opened.
bool open_script_file(InputStream& script, const char* name) {
    return open_input_file_at_once(script, name);
}

// The piece is stored whole or not at all: a write that fails or falls
// short (a full disk, a file size limit) is cut back to the file's length
// before it, so that the next piece does not continue a cut line. The file
// is opened without waiting, so that a FIFO that nobody reads (ENXIO) is a
// file that cannot be opened rather than a wait for ever; the writes then
// wait as usual.
bool append_bytes_to_file(const char* name, const void* bytes, std::size_t size) {
    int fd;
    do
        fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    struct stat before {};
    bool measured = fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    bool written = write_all(fd, bytes, size);
    if (!written && measured)
        while (ftruncate(fd, before.st_size) < 0 && errno == EINTR) {
        }
    bool closed = close(fd) == 0;
    return written && closed;
}

long read_caller_record_file(unsigned char* bytes, std::size_t size) {
    // Opened without waiting, so that a FIFO of that name cannot hold the
    // run; only a regular file is a record.
    int fd;
    do
        fd = open(CallerFileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat file {};
    if (fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        close(fd);
        return -1;
    }
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, bytes + got, size - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            close(fd);
            return -1;  // a failing disk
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
