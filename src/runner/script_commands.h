// The ^O script commands: menus and choices, chaining to other files,
// starting over, the on-exit file, operating-system commands, and the
// answer file.
#pragma once

#include "runner/runner_state.h"

// Called right after ^O: reads the letter and its argument from the current
// script and carries the command out. May replace or rewind the script,
// set `run_over`, or end the program.
void run_script_command(RunnerState& state);
