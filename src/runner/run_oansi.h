// Mode -r: runs an oAnsi display file as the board would.
#pragma once

#include "platform/stream.h"

// Creates the runner state, loads the caller record and runs the script;
// returns the script stream that is current at the end, for the caller to close.
InputStream& run_script_file(InputStream& script);
