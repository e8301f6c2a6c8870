// Converting a file whose first input buffer ends inside a sample, so that
// every code of the sample is split across two reads in turn.
#pragma once

#include <string>

#include "platform/stream.h"
#include "support/process.h"
#include "support/reader_run.h"

// Writes StreamBufferSize - split plain bytes `filler`, then the sample, to
// a file in dir; converts the file by the reader of the mode with `keys`
// typed, and returns the run with what was written after the filler.
inline ReaderRun convert_split_file(OperatingMode mode, const std::string& sample, std::size_t split,
                                    const TempDir& dir, const std::string& keys = "", char filler = 'p') {
    static InputStream file;
    const std::string path = dir.file("split-input");
    write_file(path, std::string(StreamBufferSize - split, filler) + sample);
    if (!open_input_file(file, path.c_str()))
        return {"(cannot open " + path + ")"};
    ReaderRun run = run_reader(mode, file, keys);
    close_input(file);
    run.out.erase(0, std::min(run.out.size(), StreamBufferSize - split));
    return run;
}
