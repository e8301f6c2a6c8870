// What the script runner asks of the operating system: the command
// interpreter, the local clock, script files, the answer file and the
// caller record. Every call goes through the one record `System`, so that a
// test or a fuzz target can put its own functions in place of the real ones:
//
//   - run_command: record the command line and return 0, so nothing runs;
//   - read_clock: return a fixed time;
//   - open_script / rewind_script: serve a fixed set of files from memory
//     with open_input_memory (and refuse a name that is not in the set, or a
//     restart after some turns, to keep a run bounded);
//   - append_to_file: append the bytes to a string per name;
//   - read_caller_file: copy a fixed record, or return -1 for "no file".
//
// Save `System`, assign the replacements, and restore it afterwards
// (`System = RealSystem`). None of these is on the byte path: each call is
// one command of the script.
#pragma once

#include <cstddef>

#include "platform/stream.h"

// A moment of the local clock, in calendar fields.
struct LocalTime {
    int year = 1970;  // e.g. 2000
    int month = 1;    // 1 to 12
    int day = 1;      // 1 to 31
    int hour = 0;     // 0 to 23
    int minute = 0;
    int second = 0;
};

// The whole line given to the command interpreter starts with this.
constexpr char CommandInterpreterPrefix[] = "command /c ";
constexpr std::size_t CommandInterpreterPrefixLength = sizeof CommandInterpreterPrefix - 1;

// The caller record file, read from the current directory.
constexpr char CallerFileName[] = "lastuser.bbs";

struct SystemInterface {
    // Runs the command line ("command /c " and the command) and waits until it
    // has finished. Returns 0 when the interpreter was started (whatever the
    // command's own result), else the system's error number. The real one
    // flushes standard output and the waiting messages first, and runs the
    // command after the prefix through /bin/sh -c, in a process group of its
    // own that has the terminal's keyboard while it runs; the command shares
    // the screen.
    int (*run_command)(const char* command_line);

    // The current time, converted to local time.
    LocalTime (*read_clock)();

    // Opens the named script file for reading, without translation, into
    // the stream (which is closed); false when it cannot be opened. The
    // open never waits: a FIFO that nobody writes to cannot be opened.
    bool (*open_script)(InputStream& script, const char* name);

    // Sets the script back to its first byte; false when it cannot be.
    bool (*rewind_script)(InputStream& script);

    // Opens the named file for appending (creating it), writes the bytes as
    // they are, and closes it again; false when it cannot be opened or the
    // bytes cannot all be written, and then none of them stays in the file.
    // The open never waits: a FIFO that nobody reads cannot be opened.
    bool (*append_to_file)(const char* name, const void* bytes, std::size_t size);

    // Reads at most `size` bytes from the start of the caller record file.
    // Returns the number of bytes read, or -1 when the file cannot be opened
    // or read or is no regular file.
    long (*read_caller_file)(unsigned char* bytes, std::size_t size);
};

// The real operating system.
extern const SystemInterface RealSystem;

// What the runner calls; RealSystem unless a test has replaced it.
extern SystemInterface System;
