// zorve-batch [-a | -t] [-b] [-u] [-8] [-j JOBS] SOURCE-DIR OUTPUT-DIR: a
// tree of Ansi art and OECC sources made into display files for the board
// (batch_run.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "batch/batch_call.h"
#include "batch/display_files.h"
#include "batch/batch_run.h"
#include "platform/descriptor.h"
#include "scan/tree_walk.h"

namespace {

int say(int fd, const char* text, int status) {
    return write_all(fd, text, std::strlen(text)) || status != 0 ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A standard stream that the batch was started without stands open on
    // /dev/null, so that no pipe to a worker takes its number.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) < 0)
            return 2;
    BatchCall call;
    char line[2 * TreePathRoom];
    // Room is left for the line end, also where a long argument fills the line.
    switch (read_batch_call(argc, argv, call, line, sizeof line - 1)) {
    case CallKind::Help: return say(1, BatchHelp, 0);
    case CallKind::Version: return say(1, "zorve-batch " ZORVE_VERSION "\n", 0);
    case CallKind::Wrong:
        std::strcat(line, "\n");
        return say(2, line, 2);
    case CallKind::Run: break;
    }
    take_stop_signals();
    struct stat source {};
    bool found = stat(call.source, &source) == 0;
    if (!found || !S_ISDIR(source.st_mode)) {
        std::snprintf(line, sizeof line, "zorve-batch: %s: %s\n", call.source,
                      found ? "not a directory" : std::strerror(errno));
        return say(2, line, 2);
    }
    // A name too long to hold is refused, not shortened: a shortened one
    // would make a folder that no one named.
    char output[TreePathRoom];
    if (std::snprintf(output, sizeof output, "%s", call.output) >= static_cast<int>(sizeof output)) {
        std::snprintf(line, sizeof line, "zorve-batch: %.64s...: a name longer than %zu bytes\n", call.output,
                      sizeof output - 1);
        return say(2, line, 2);
    }
    if (!make_folders(output)) {
        std::snprintf(line, sizeof line, "zorve-batch: %s: cannot make the directory: %s\n", call.output,
                      std::strerror(errno));
        return say(2, line, 2);
    }
    return run_batch(call);
}
