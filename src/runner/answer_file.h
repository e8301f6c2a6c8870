// The answer file: a log of the caller's answers that only grows. It is a
// DOS text file on every system: each line ends with CR LF. It is opened,
// appended to and closed again for every piece, and each piece is stored
// whole or not at all.
#pragma once

#include "runner/runner_state.h"

// Each is called right after its ^O letter and reads its own argument.
void run_open_command(RunnerState& state);    // [open] name
void run_store_command(RunnerState& state);   // [store] label
void run_readln_command(RunnerState& state);  // [readln] label, then a typed line
void run_post_command(RunnerState& state);    // [post]
