// Mode -r: runs an oAnsi display file as the board would.
#pragma once

#include "platform/stream.h"
#include "runner/runner_state.h"

// Creates the runner state, loads the caller record and runs the script;
// returns the script stream that is current at the end, for the caller to close.
InputStream& run_script_file(InputStream& script);

// Runs the script from its current position until a 0 byte, its end, or a
// command that ends the run. [display] and [quit] open their files into the
// same stream object; the stream returned is the one current at the end.
InputStream& run_oansi(RunnerState& state, InputStream& script);
