// The files that zorve-batch writes. A display file is written into a
// temporary beside it, NAME.bbs.partial.PID, and renamed to its name when
// it is whole, so that no half-written screen is ever left under it; a
// signal that ends the worker removes the temporary first, and a later run
// removes those that a killed run left (a worker holds a lock on each it
// writes; one that no process holds is left behind). The output folders
// are made as the tree needs them.
#pragma once

#include <cstddef>
#include <sys/types.h>

// The ending of a display file's name, in place of its source's ending.
constexpr char DisplayEnding[] = ".bbs";

// A display file on its way: its temporary, open for writing through
// standard output.
struct DisplayOutput {
    const char* display = nullptr;
    int fd = -1;
    int error = 0;  // of the first write that failed
};

// Creates the temporary of the display file and points standard output at
// it. False, with errno, when it cannot be created.
bool start_display_output(DisplayOutput& out, const char* display);

// Writes out what is left, closes the temporary and renames it to the
// display file. False with the reason in `reason` (room bytes) when that
// fails, and the temporary is removed.
bool finish_display_output(DisplayOutput& out, char* reason, std::size_t room);

// Removes the temporary: the display file is not made.
void abandon_display_output(DisplayOutput& out);

// A file of the worker's own beside the display file, removed from its
// folder at once (an interrupt meanwhile removes it too): open for reading
// and writing, -1 with errno when it cannot be had.
int open_scratch_file(const char* display);

// The process whose temporaries these are: the worker, once it is started.
void own_temporaries(pid_t pid);

// What a signal handler calls before the worker ends: removes the
// temporaries the worker has. Safe in a signal handler.
void remove_temporaries_now();

// The temporaries that the worker `pid` may have left of the display file,
// removed: for a worker that ended while it converted.
void remove_temporaries_of(const char* display, pid_t pid);

// Makes the folder and those above it that are missing. False with errno
// set when one cannot be made.
bool make_folders(char* path);

// Removes from the folder the temporaries of display files that no process
// holds.
void remove_stale_temporaries(const char* folder);
