// Ansi art of a pack, converted as zorve-batch converts it: scanned first,
// then converted with -a where the scan finds board control bytes drawn as
// characters (or in the mode the call forces), byte for byte as zorve -a or
// zorve -t converts the file; the findings that matter on the board follow
// the line that says the mode.
#pragma once

#include "batch/source_job.h"

Outcome convert_art_source(InputStream& source, const SourceJob& job, const BatchCall& call, ResultText& result);
