// Loops that nothing can end: a file that starts again ([top], [display],
// [quit]) as it started before, with no key or line read and no command
// run in between, would go round the same way for ever.
#pragma once

#include "runner/runner_state.h"

// Notes that the current file (`file_name`) starts from its first byte;
// true when the start repeats one since the last key, line or command.
bool file_starts_again_unchanged(RunnerState& state);
