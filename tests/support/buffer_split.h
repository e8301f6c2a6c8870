// Input split across reads: a file whose first input buffer ends inside a
// sample, so that every code of the sample is split across two reads in
// turn; and input handed out one byte a read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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

// Runs read(in) on an input that hands out exactly one byte per read (a
// packet socket, fed by a thread) and returns what read returned.
template <typename Read>
auto read_one_byte_at_a_time(const std::string& input, Read read) -> decltype(read(std::declval<InputStream&>())) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0) {
        ADD_FAILURE() << "no socket pair";
        return {};
    }
    std::thread writer([&] {
        for (char c : input)
            if (write(fds[1], &c, 1) != 1)
                break;
        close(fds[1]);
    });
    static InputStream in;
    open_input_fd(in, fds[0], "packets");
    auto result = read(in);
    close(fds[0]);  // ends the writer if the reader stopped early
    writer.join();
    return result;
}
