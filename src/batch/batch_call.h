// What zorve-batch is asked to do, from its command line:
//
//   zorve-batch [-a | -t] [-b] [-u] [-8] [-j JOBS] SOURCE-DIR OUTPUT-DIR
#pragma once

#include <cstddef>

struct BatchCall {
    const char* source = nullptr;  // the folders, as given
    const char* output = nullptr;
    char forced_mode = 0;          // 'a' or 't' for every file; 0: as the scan advises
    bool nul_blanks = false;       // -b: NULs that stand for blank cells written as blanks
    bool update = false;           // -u: only sources newer than their display file
    bool utf8 = false;             // -8: OECC sources read as UTF-8 text
    unsigned jobs = 0;             // worker processes; 0: one for each processor
};

enum class CallKind : unsigned char { Run, Help, Version, Wrong };

constexpr unsigned MostJobs = 4096;

// The call, or what is wrong with it in `wrong` (one line, without its
// line end).
CallKind read_batch_call(int argc, const char* const* argv, BatchCall& call, char* wrong, std::size_t room);

extern const char BatchUsage[];  // the synopsis, one line
extern const char BatchHelp[];   // what --help writes
