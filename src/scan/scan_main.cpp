// zorve-scan FILE|DIR...: what each Ansi file of a pack holds that a
// sysop must know before it goes on the board, one finding a line
// (findings.h); a folder is walked for its art (art_files.h).
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/messages.h"
#include "platform/stream.h"
#include "scan/art_files.h"
#include "scan/findings.h"
#include "scan/scan_ansi.h"
#include "scan/tree_walk.h"

namespace {

const char Usage[] = "usage: zorve-scan FILE|DIR...";

const char HelpText[] =
    "usage: zorve-scan FILE|DIR...\n"
    "Says for each Ansi file what matters before it goes on the board: its SAUCE\n"
    "record, a NUL that cuts the art, board control bytes drawn as characters,\n"
    "sequences that zorve -t passes on or drops, and what oAnsi cannot hold.\n"
    "A DIR is read with the directories below it for its .ans, .asc and .ice\n"
    "files (in any case); a FILE of - is standard input. Exit status: 0 when no\n"
    "file needs attention, 1 when any does, 2 for a wrong call or a file that\n"
    "cannot be read.\n";

InputStream FileInput;
ScanReport Report;
TreeWalk Walk;

// The order of the values matters: worse() compares them, so Unreadable outweighs NeedsAttention,
// and main turns them into exit status 2, 1 and 0.
enum class Scanned { Clean, NeedsAttention, Unreadable };

Scanned worse(Scanned a, Scanned b) { return a > b ? a : b; }

// Scans an input that is already open and closes it, save standard input. A read error outweighs
// the findings: the && below keeps write_file_findings from a report that was cut short, and the
// file counts as Unreadable.
Scanned scan_input(InputStream& in, const char* name) {
    scan_art_file(in, name, Report);
    bool attention = in.read_error == 0 && write_file_findings(name, Report);
    int error = in.read_error;
    if (&in != &StandardInput)
        close_input(in);
    if (error != 0) {
        report("zorve-scan: %s: %s\n", name, std::strerror(error));
        return Scanned::Unreadable;
    }
    return attention ? Scanned::NeedsAttention : Scanned::Clean;
}

Scanned scan_file(const char* name) {
    const char* what = nullptr;
    if (!open_regular_file(FileInput, name, what)) {
        // A text in `what` means that the name exists but is no regular file; errno is 0 then, so
        // strerror would have no reason to give.
        if (what != nullptr)
            report("zorve-scan: %s: not read: %s, not a regular file\n", name, what);
        else
            report("zorve-scan: %s: %s\n", name, std::strerror(errno));
        return Scanned::Unreadable;
    }
    return scan_input(FileInput, name);
}

Scanned scan_folder(const char* root) {
    Scanned scanned = Scanned::Clean;
    start_tree_walk(Walk, root, ArtEndings, ArtEndingCount);
    TreeEntry entry;
    while (next_tree_entry(Walk, entry)) {
        // A Source carries an error when its path is too long to build. Its path is then that of
        // its folder, so it must not reach scan_file.
        if (entry.kind == TreeEntryKind::FolderFailed || entry.error != 0) {
            report("zorve-scan: %s: %s\n", entry.path, std::strerror(entry.error));
            // Plain assignment does what worse() would, Unreadable being the highest value; the
            // walk goes on with the next entry.
            scanned = Scanned::Unreadable;
        } else if (entry.kind == TreeEntryKind::Source) {
            scanned = worse(scanned, scan_file(entry.path));
        }
    }
    end_tree_walk(Walk);
    return scanned;
}

// stat follows links, so a link to a folder named on the command line is walked. A name on which
// stat fails counts as a file, and scan_file then reports the reason.
bool is_folder(const char* name) {
    struct stat file {};
    return stat(name, &file) == 0 && S_ISDIR(file.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    open_input_fd(StandardInput, 0, "standard input");
    open_output_fd(StandardOutput, 1);
    set_up_messages();

    int first = 1;
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        put_text(HelpText);
        end_run(0);
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        put_text("zorve-scan " ZORVE_VERSION "\n");
        end_run(0);
    }
    // Options are looked for in the first argument alone. After "--" a name such as -x.ans is a
    // file, while a lone - is still standard input.
    if (argc > 1 && std::strcmp(argv[1], "--") == 0)
        first = 2;
    else if (argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0')
        fail_run(2, "zorve-scan: unknown option %s; %s\n", argv[1], Usage);
    if (first >= argc)
        fail_run(2, "zorve-scan: no file or directory named; %s\n", Usage);

    Scanned status = Scanned::Clean;
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "-") == 0)
            status = worse(status, scan_input(StandardInput, "-"));
        else if (is_folder(argv[i]))
            status = worse(status, scan_folder(argv[i]));
        else
            status = worse(status, scan_file(argv[i]));
    }
    end_run(status == Scanned::Clean ? 0 : status == Scanned::NeedsAttention ? 1 : 2);
}
