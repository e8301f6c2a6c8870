// The run of zorve-batch: it walks the source tree and hands its sources
// to worker processes (worker.h), each converting many files, one after
// another, in-process; what becomes of each source is shown in the order of
// the tree, then the summary. SIGINT, SIGTERM and SIGHUP stop the workers
// (each removes its temporaries), the summary of what was done is shown,
// and the batch ends by that signal.
#pragma once

#include "batch/batch_call.h"

// From now on SIGINT, SIGTERM and SIGHUP stop the batch (as run_batch
// says) rather than end it at once; those that it was started with ignored
// stay ignored.
void take_stop_signals();

// Runs the batch for a call whose output folder is there; returns the exit
// status (0: every source converted, 1: some failed).
int run_batch(const BatchCall& call);
