// Mode -r: runs an oAnsi display file as the board would.
#pragma once

#include "byte_path/next_code.h"
#include "platform/stream.h"
#include "runner/runner_state.h"

// Creates the runner state, loads the caller record and runs the script;
// returns how it stopped, with the script stream that is current at the
// end, for the caller to close.
ReaderStop run_script_file(InputStream& script);

// Runs the script from its current position until a 0 byte, its end, or a
// command that ends the run. [display] and [quit] open their files into the
// same stream object; the stop names the one current at the end. A SAUCE
// trailer, and an end-of-file mark, are skipped; each file opened ends
// before the trailer found from its end.
ReaderStop run_oansi(RunnerState& state, InputStream& script);
