#include "batch/display_files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/result_text.h"
#include "platform/descriptor.h"
#include "platform/stream.h"
#include "scan/tree_walk.h"

namespace {

constexpr char TemporaryMark[] = ".partial.";
constexpr char ScratchEnding[] = ".blanks";
constexpr std::size_t TemporaryRoom = TreePathRoom + 64;

// The worker's temporaries, for its signal handler: the display file's and
// the scratch file's, each with whether it may exist now.
char Temporary[2][TemporaryRoom];
volatile std::sig_atomic_t InUse[2];

constexpr int DisplaySlot = 0;
constexpr int ScratchSlot = 1;

// The number of the process that writes the temporaries, in their names.
pid_t Owner = 0;

void name_temporary(char* to, const char* display, pid_t pid, bool scratch) {
    std::snprintf(to, TemporaryRoom, "%s%s%ld%s", display, TemporaryMark, static_cast<long>(pid),
                  scratch ? ScratchEnding : "");
}

// Takes the write lock of the whole file, without waiting: false where
// another process holds it.
bool hold_whole_file(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_SETLK, &lock) == 0;
}

// Creates the temporary of the slot, once more after removing one of the
// same name that a process of the same number left long ago.
int create_temporary(int slot, const char* display, int flags, mode_t mode) {
    if (Owner == 0)
        Owner = getpid();
    name_temporary(Temporary[slot], display, Owner, slot == ScratchSlot);
    InUse[slot] = 1;
    int fd = -1;
    for (int tries = 0; tries < 2 && fd < 0; ++tries) {
        do
            fd = open(Temporary[slot], flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno == EEXIST && tries == 0)
            unlink(Temporary[slot]);
        else if (fd < 0)
            break;
    }
    if (fd < 0) {
        int error = errno;
        InUse[slot] = 0;
        errno = error;
        return fd;
    }
    // Held while the worker writes it, and let go when the worker ends,
    // however it ends: a temporary that no one holds is one left behind.
    hold_whole_file(fd);
    return fd;
}

void take_display_bytes(void* to, const unsigned char* bytes, std::size_t size) {
    DisplayOutput& out = *static_cast<DisplayOutput*>(to);
    if (out.error == 0 && !write_all(out.fd, bytes, size))
        out.error = errno != 0 ? errno : EIO;
}

}  // namespace

bool start_display_output(DisplayOutput& out, const char* display) {
    out.display = display;
    out.error = 0;
    out.fd = create_temporary(DisplaySlot, display, O_WRONLY, 0666);
    if (out.fd < 0)
        return false;
    flush_output(StandardOutput);
    open_output_sink(StandardOutput, &out, take_display_bytes);
    return true;
}

void abandon_display_output(DisplayOutput& out) {
    stop_writing_output();
    if (out.fd >= 0)
        close(out.fd);
    out.fd = -1;
    unlink(Temporary[DisplaySlot]);
    InUse[DisplaySlot] = 0;
}

bool finish_display_output(DisplayOutput& out, char* reason, std::size_t room) {
    stop_writing_output();
    int error = out.error;
    if (close(out.fd) != 0 && error == 0)
        error = errno;
    out.fd = -1;
    if (error != 0) {
        std::snprintf(reason, room, "cannot write %s: %s", out.display, std::strerror(error));
        abandon_display_output(out);
        return false;
    }
    if (rename(Temporary[DisplaySlot], out.display) != 0) {
        std::snprintf(reason, room, "cannot move it into place: %s", std::strerror(errno));
        abandon_display_output(out);
        return false;
    }
    InUse[DisplaySlot] = 0;
    return true;
}

int open_scratch_file(const char* display) {
    int fd = create_temporary(ScratchSlot, display, O_RDWR, 0600);
    if (fd >= 0) {
        unlink(Temporary[ScratchSlot]);
        InUse[ScratchSlot] = 0;
    }
    return fd;
}

void own_temporaries(pid_t pid) { Owner = pid; }

void remove_temporaries_now() {
    for (int slot : {DisplaySlot, ScratchSlot})
        if (InUse[slot] != 0)
            unlink(Temporary[slot]);
}

void remove_temporaries_of(const char* display, pid_t pid) {
    char name[TemporaryRoom];
    for (bool scratch : {false, true}) {
        name_temporary(name, display, pid, scratch);
        unlink(name);
    }
}

bool make_folders(char* path) {
    struct stat file {};
    if (mkdir(path, 0777) == 0)
        return true;
    if (errno == EEXIST) {
        if (stat(path, &file) == 0 && S_ISDIR(file.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT)
        return false;
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr || slash == path)
        return false;
    *slash = '\0';
    bool made = make_folders(path);
    *slash = '/';
    if (!made)
        return false;
    if (mkdir(path, 0777) == 0 || (errno == EEXIST && stat(path, &file) == 0 && S_ISDIR(file.st_mode)))
        return true;
    return false;
}

void remove_stale_temporaries(const char* folder) {
    DIR* listing = opendir(folder);
    if (listing == nullptr)
        return;
    // NAME.bbs.partial.PID, perhaps followed by the scratch file's ending.
    char temporary_mark[sizeof DisplayEnding + sizeof TemporaryMark];
    const int mark_length = std::snprintf(temporary_mark, sizeof temporary_mark, "%s%s", DisplayEnding, TemporaryMark);
    char path[TemporaryRoom];
    while (dirent* entry = readdir(listing)) {
        const char* mark = std::strstr(entry->d_name, temporary_mark);
        if (mark == nullptr)
            continue;
        const char* digits = mark + mark_length;
        const char* end = digits;
        long pid = 0;
        while (*end >= '0' && *end <= '9' && pid < 1000000000)
            pid = pid * 10 + (*end++ - '0');
        if (end == digits || (*end != '\0' && std::strcmp(end, ScratchEnding) != 0) || pid <= 0)
            continue;
        std::snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
        struct stat file {};
        if (lstat(path, &file) != 0 || !S_ISREG(file.st_mode))
            continue;
        // Held by the worker that writes it, of this batch or another.
        int fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (hold_whole_file(fd))
            unlink(path);
        close(fd);
    }
    closedir(listing);
}
