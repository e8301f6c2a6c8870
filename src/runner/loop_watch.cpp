/*
 * Tells whether a file start repeats an earlier one by comparing it with the starts kept in the
 * state, which are forgotten as soon as the count of keys and commands has changed.
 */
#include "runner/loop_watch.h"

#include <cstring>

namespace {

void note_start(FileStart& start, const RunnerState& state) {
    std::size_t length = std::strlen(state.file_name);
    std::size_t kept = length < sizeof start.name ? length : sizeof start.name - 1;
    std::memcpy(start.name, state.file_name, kept);
    start.name[kept] = '\0';
    start.name_length = length;
    std::strcpy(start.on_exit, state.on_exit_file.name);
}

bool same_start(const FileStart& a, const FileStart& b) {
    return a.name_length == b.name_length && std::strcmp(a.name, b.name) == 0 &&
           std::strcmp(a.on_exit, b.on_exit) == 0;
}

}  // namespace

bool file_starts_again_unchanged(RunnerState& state) {
    LoopWatch& watch = state.loop_watch;
    if (watch.events != state.keys_and_commands) {
        watch.kept = 0;
        watch.since_replaced = 0;
        watch.replace_after = 1;
        watch.events = state.keys_and_commands;
    }
    FileStart start;
    note_start(start, state);
    // Compared before it is stored, or the start would match itself.
    for (std::size_t i = 0; i < watch.kept; ++i)
        if (same_start(watch.starts[i], start))
            return true;
    if (watch.kept < KeptStarts) {
        watch.starts[watch.kept++] = start;
    } else if (++watch.since_replaced == watch.replace_after) {
        watch.starts[KeptStarts - 1] = start;
        watch.since_replaced = 0;
        watch.replace_after *= 2;
    }
    return false;
}
