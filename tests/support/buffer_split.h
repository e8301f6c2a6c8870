// Converting a file whose first input buffer ends inside a sample, so that
// every code of the sample is split across two reads in turn.
#pragma once

#include <string>

#include "platform/stream.h"
#include "support/in_process.h"
#include "support/process.h"

// Writes StreamBufferSize - split plain bytes `filler`, then the sample, to
// a file in dir; converts the file and returns what was written after the
// filler.
template <typename Converter>
std::string convert_split_file(Converter converter, const std::string& sample, std::size_t split,
                               const TempDir& dir, char filler = 'p') {
    static InputStream file;
    const std::string path = dir.file("split-input");
    write_file(path, std::string(StreamBufferSize - split, filler) + sample);
    if (!open_input_file(file, path.c_str()))
        return "(cannot open " + path + ")";
    std::string out;
    {
        CapturedOutput output;
        converter(file);
        out = output.bytes();
    }
    close_input(file);
    return out.substr(out.size() < StreamBufferSize - split ? out.size() : StreamBufferSize - split);
}
