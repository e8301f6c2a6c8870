/*
 * Turns the command line of zorve-batch into a BatchCall and holds the texts that answer a wrong
 * call or --help. One pass over the arguments stores options in the call as they come and sets
 * folder names aside until both are known. The first thing wrong ends the pass with a one-line
 * message in the caller's buffer, cut to fit its room. Nothing is printed here and no folder is
 * looked at: the caller acts on the CallKind returned.
 */
#include "batch/batch_call.h"

#include <cstdio>
#include <cstring>

#include "compile/utf8_source.h"

const char BatchUsage[] = "usage: zorve-batch [-a | -t] [-b] [-u] [-8] [-j JOBS] SOURCE-DIR OUTPUT-DIR";

const char BatchHelp[] =
    "usage: zorve-batch [-a | -t] [-b] [-u] [-8] [-j JOBS] SOURCE-DIR OUTPUT-DIR\n"
    "Converts every .ans, .asc and .ice file (in any case) of SOURCE-DIR and the\n"
    "folders below it to an oAnsi display file: SOURCE-DIR/x/y.ans becomes\n"
    "OUTPUT-DIR/x/y.bbs, byte for byte as zorve -a or zorve -t makes it. Each file\n"
    "is scanned first, and converted with -a where the scan finds board control\n"
    "bytes drawn as characters, else with -t. Each .oecc file, OECC text, is\n"
    "compiled to its .bbs as zorve-compile compiles it.\n"
    "  -a, -t   convert every file with -a, or with -t\n"
    "  -b       write NULs that stand for blank cells of the picture as blanks\n"
    "  -u       convert only the files newer than their display file\n"
    "  -8       read the .oecc files as UTF-8 text, as zorve-compile -8 does\n"
    "  -j JOBS  convert in JOBS processes at once (one for each processor)\n"
    "Each file converted gets a line that says the mode, and the findings of its\n"
    "scan that matter on the board; each file compiled a line that says so, and\n"
    "the compiler's messages; a file that fails is named with the reason.\n"
    "Exit status: 0 when every file was converted, 1 when any failed, 2 for a\n"
    "wrong call.\n";

namespace {

// A count of jobs, 1 to MostJobs; 0 for anything else.
unsigned jobs_of(const char* text) {
    unsigned n = 0;
    if (*text == '\0')
        return 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // The size is tested before the next digit goes in, so n stays at 40969 or less and cannot
        // wrap, however long the text. For 40961, n is 4096 at the last digit and passes here; the
        // test after the loop refuses the result.
        if (*p < '0' || *p > '9' || n > MostJobs)
            return 0;
        n = n * 10 + static_cast<unsigned>(*p - '0');
    }
    return n <= MostJobs ? n : 0;
}

}  // namespace

CallKind read_batch_call(int argc, const char* const* argv, BatchCall& call, char* wrong, std::size_t room) {
    const char* folders[2] = {};
    int named = 0;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Answered at once: what follows is not read, but an error earlier on the line wins, so
        // "-x --help" is a wrong call.
        if (options && std::strcmp(argument, "--help") == 0)
            return CallKind::Help;
        if (options && std::strcmp(argument, "--version") == 0)
            return CallKind::Version;
        if (options && std::strcmp(argument, "--") == 0) {
            // From here on even "--help" or a second "--" counts as a folder name.
            options = false;
            continue;
        }
        // A lone "-" is no option and falls through to the folders.
        if (options && argument[0] == '-' && argument[1] != '\0') {
            if (std::strcmp(argument, "-a") == 0 || std::strcmp(argument, "-t") == 0) {
                // The letter itself is the mode; of several -a and -t the last one holds.
                call.forced_mode = argument[1];
            } else if (std::strcmp(argument, "-b") == 0) {
                call.nul_blanks = true;
            } else if (std::strcmp(argument, "-u") == 0) {
                call.update = true;
            } else if (std::strcmp(argument, Utf8Switch) == 0) {
                call.utf8 = true;
            } else if (std::strncmp(argument, "-j", 2) == 0) {
                // "-j8" carries its value, while "-j 8" takes the next argument and steps i past
                // it. That argument is taken whatever it is, so "-j -a" fails as a bad number.
                const char* value = argument[2] != '\0' ? argument + 2 : i + 1 < argc ? argv[++i] : nullptr;
                if (value == nullptr) {
                    std::snprintf(wrong, room, "zorve-batch: -j needs a number of jobs; %s", BatchUsage);
                    return CallKind::Wrong;
                }
                call.jobs = jobs_of(value);
                // Zero must not pass, as in BatchCall it means that no count was given.
                if (call.jobs == 0) {
                    std::snprintf(wrong, room, "zorve-batch: -j %s: the jobs are a number from 1 to %u; %s", value,
                                  MostJobs, BatchUsage);
                    return CallKind::Wrong;
                }
            } else {
                std::snprintf(wrong, room, "zorve-batch: unknown option %s (a folder named so goes after --); %s",
                              argument, BatchUsage);
                return CallKind::Wrong;
            }
            continue;
        }
        if (named == 2) {
            std::snprintf(wrong, room, "zorve-batch: one source and one output folder, and %s is a third; %s",
                          argument, BatchUsage);
            return CallKind::Wrong;
        }
        folders[named++] = argument;
    }
    if (named < 2) {
        std::snprintf(wrong, room, "zorve-batch: %s; %s",
                      named == 0 ? "no source and output folders named" : "no output folder named", BatchUsage);
        return CallKind::Wrong;
    }
    // Pointers into argv, not copies, so argv must outlive the call.
    call.source = folders[0];
    call.output = folders[1];
    return CallKind::Run;
}
