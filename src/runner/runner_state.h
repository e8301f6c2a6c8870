// The state of one run of mode -r: the current script, the caller record,
// the answer file, the on-exit file, the last menu key and the one text
// buffer for script arguments and reply lines.
#pragma once

#include <cstddef>
#include <cstdint>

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

// A file of the script starting from its first byte: the name it was
// opened by, and the on-exit file then. Until a key or a line is read or a
// command runs, nothing else that decides where the run goes can change (a
// menu, which sets the last key, reads keys), so a start that repeats an
// earlier one would go round the same way for ever.
struct FileStart {
    char name[TokenBufferSize] = {};
    // The whole name's length: only a name from the command line can be
    // longer than the room, and then its length tells it from every other.
    std::size_t name_length = 0;
    char on_exit[MaxFileNameLength + 1] = {};
};

// The starts since the last key, line or command. The first ones are all
// kept; once the room is full, its last place holds one start more,
// replaced after 1, 2, 4, ... starts (Brent's search for a cycle), so that
// a round through any number of files is found in constant memory.
constexpr std::size_t KeptStarts = 16;
struct LoopWatch {
    FileStart starts[KeptStarts];
    std::size_t kept = 0;
    std::size_t since_replaced = 0;
    std::size_t replace_after = 1;
    std::uint64_t events = 0;  // keys, lines and commands at the time of the starts kept
};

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

    // The name the current file was opened by: the command line's for the
    // first, then script_name.
    const char* file_name = "";
    // Bytes read from the keyboard and commands started: what can make one
    // turn of a loop differ from the last.
    std::uint64_t keys_and_commands = 0;
    LoopWatch loop_watch;
    // A command has ended the run; the main loop returns.
    bool run_over = false;
};

// The status a run ends with where it would end with 0 ([quit], [hangup],
// the end of the script): 1 once an answer could not be stored.
inline int run_exit_status(const RunnerState& state) { return state.answers_lost ? 1 : 0; }
