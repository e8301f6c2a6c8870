// zorve-scan FILE...: what each Ansi file of a pack holds that a sysop must
// know before it goes on the board, one finding a line (findings.h).
#include <cerrno>
#include <cstring>

#include "platform/messages.h"
#include "platform/stream.h"
#include "scan/findings.h"
#include "scan/scan_ansi.h"

namespace {

const char UsageText[] =
    "usage: zorve-scan FILE...\n"
    "Says for each Ansi file what matters before it goes on the board: its SAUCE\n"
    "record, a NUL that cuts the art, board control bytes drawn as characters,\n"
    "sequences that zorve -t passes on or drops, and what oAnsi cannot hold.\n"
    "A FILE of - is standard input. Exit status: 0 when no file needs attention,\n"
    "1 when any does, 2 for a wrong call or a file that cannot be read.\n";

InputStream FileInput;
ScanReport Report;

enum class Scanned { Clean, NeedsAttention, Unreadable };

Scanned scan_file(const char* name) {
    InputStream* in = &StandardInput;
    if (std::strcmp(name, "-") != 0) {
        if (!open_input_file(FileInput, name)) {
            report("zorve-scan: %s: %s\n", name, std::strerror(errno));
            return Scanned::Unreadable;
        }
        in = &FileInput;
    }
    Report = ScanReport{};
    scan_ansi(*in, name, Report);
    bool attention = write_file_findings(name, Report);
    int error = in->read_error;
    if (in != &StandardInput)
        close_input(*in);
    if (error != 0) {
        report("zorve-scan: %s: %s\n", name, std::strerror(error));
        return Scanned::Unreadable;
    }
    return attention ? Scanned::NeedsAttention : Scanned::Clean;
}

}  // namespace

int main(int argc, char** argv) {
    open_input_fd(StandardInput, 0, "standard input");
    open_output_fd(StandardOutput, 1);
    set_up_messages();

    int first = 1;
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        put_text(UsageText);
        end_run(0);
    }
    if (argc > 1 && std::strcmp(argv[1], "--") == 0)
        first = 2;
    else if (argc > 1 && argv[1][0] == '-' && argv[1][1] != '\0')
        fail_run(2, "zorve-scan: unknown option %s\n%s", argv[1], UsageText);
    if (first >= argc)
        fail_run(2, "%s", UsageText);

    int status = 0;
    for (int i = first; i < argc; ++i) {
        switch (scan_file(argv[i])) {
        case Scanned::Clean: break;
        case Scanned::NeedsAttention:
            if (status == 0)
                status = 1;
            break;
        case Scanned::Unreadable: status = 2; break;
        }
    }
    end_run(status);
}
