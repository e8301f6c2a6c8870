// The state of one run of mode -r: the current script, the caller record,
// the answer file, the on-exit file, the last menu key and the one text
// buffer for script arguments and reply lines.
#pragma once

#include <cstddef>

#include "platform/stream.h"

// The first 180 bytes of lastuser.bbs, exactly as stored.
constexpr std::size_t CallerRecordSize = 180;
struct CallerRecord {
    unsigned char bytes[CallerRecordSize] = {};
};

// One NUL-terminated argument or reply. The readers store at most 123
// characters; the 4 bytes after them leave room for [display] to append
// ".bbs" in place.
constexpr std::size_t TokenBufferSize = 128;
constexpr std::size_t MaxTokenLength = 123;
struct TokenBuffer {
    char text[TokenBufferSize] = {};
};

// Names of the answer file and the on-exit file. A longer name is refused,
// never cut: a cut name is another file.
constexpr std::size_t MaxFileNameLength = 63;

struct AnswerFile {
    char name[MaxFileNameLength + 1] = {};
    bool opened = false;  // set by the first [open] that succeeds, never cleared
};

struct OnExitFile {
    char name[MaxFileNameLength + 1] = {};  // empty: none
};

// The command line of [dos]: "command /c " and at most 116 characters of
// the argument. A longer argument is refused, never cut: a cut command is
// another command.
constexpr std::size_t CommandLineSize = 128;
constexpr std::size_t MaxCommandArgumentLength = 116;

// The key accepted by the last menu; 0 before the first.
using LastKey = unsigned char;

struct RunnerState {
    InputStream* script = nullptr;  // the current script stream
    // The name the current script was opened by, when the runner opened it;
    // the stream keeps a pointer to it for its messages.
    char script_name[TokenBufferSize] = {};

    CallerRecord caller;
    bool caller_loaded = false;

    AnswerFile answer_file;
    bool answers_lost = false;  // a piece of the answer file could not be stored
    OnExitFile on_exit_file;
    LastKey last_key = 0;

    // Turned on by ^F [ansreq], off by ^F [ansopt]; nothing consults it.
    bool answers_required = false;

    TokenBuffer token;
    char command_line[CommandLineSize] = {};

    // Standard input has ended: no key or line can come any more.
    bool keyboard_ended = false;
    // A command has ended the run; the main loop returns.
    bool run_over = false;
};

// The status a run ends with where it would end with 0 ([quit], [hangup],
// the end of the script): 1 once an answer could not be stored.
inline int run_exit_status(const RunnerState& state) { return state.answers_lost ? 1 : 0; }
