// Readers scan the input buffer in place and copy runs of plain bytes
// straight into the output buffer. Whatever byte of a code the end of an
// input buffer falls on, a file read through the buffer must convert to the
// same bytes as the whole input held in memory.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unistd.h>

#include "platform/stream.h"
#include "support/process.h"
#include "support/reader_run.h"

namespace {

struct Reader {
    const char* name;
    OperatingMode mode;
    std::string sample;  // codes of every kind, whose bytes the boundary splits in turn
};

const std::string ESC = "\x1b";

// A SAUCE trailer with a comment line, whose bytes would be codes.
const std::string Trailer = "\x1a" "COMNT" + std::string(64, '\x0c') + "SAUCE00" + std::string(121, '\x16');
// End-of-file marks before a trailer, and trailers whose ^Z ends a sequence
// or follows a lone ESC.
const std::string TrailerEdges = "\x1a\x1a\x1a" + Trailer + "a" + ESC + "[1;" + Trailer + "b" + ESC + Trailer + "c";

const Reader Readers[] = {
    {"-t", OperatingMode::AnsiToOansi,
     ESC + "[1;33;44mAB" + ESC + "[10;26H" + ESC + "[3C" + ESC + "[1;2;3;4;5;6;7;8;9;10;11m" + ESC +
         "[5s" + ESC + "x" + ESC + "[1;3" + bytes("\0") + "\x06\x1a" + ESC + "[0m" + Trailer + "after" + TrailerEdges},
    {"-a", OperatingMode::AnsiToOansiGuarded,
     "a\x06\x0e\x0f\x10\x11\x13\x16\x1a" + ESC + "[5;1m\xdb\xdb" + ESC + "[2J" + ESC + "[K\x19"},
    {"-o", OperatingMode::OansiToAnsi,
     "ab\x16\x01\x1f\x16\x08\x0a\x28\x19-\x05\x0c\x06\x0c\x16\x09x\x16\x02\x19\x16\x03" "cd" + Trailer + "ef"},
    {"-e", OperatingMode::OansiToOecc,
     "ab\x06\x02\x06\x09\x0fR\x0f!\x10" "LA\x10L!\x10S\x16\x01\x9f\x16\x08\x0a\x28\x16\x06\x19#\x03\x0c\x01" "cd"},
    {"-r", OperatingMode::RunOansi, "ab\x16\x01\x1f" + Trailer + "cd\x1aSAUCE0x\x1a\x1a" + Trailer + "e"},
};

TEST(BufferBoundary, FileConvertsAsMemoryAtEverySplit) {
    TempDir dir;
    static InputStream file;
    for (const Reader& reader : Readers) {
        for (std::size_t split = 0; split <= reader.sample.size(); ++split) {
            // The buffer ends after `split` bytes of the sample.
            std::string input(StreamBufferSize - split, 'p');
            input += reader.sample;
            input += "end";
            std::string path = dir.file("input");
            write_file(path, input);

            ASSERT_TRUE(open_input_file(file, path.c_str()));
            ReaderRun through_file = run_reader(reader.mode, file);
            close_input(file);
            ReaderRun in_memory = run_reader(reader.mode, input);

            EXPECT_EQ(through_file.out, in_memory.out) << reader.name << " split " << split;
            EXPECT_EQ(through_file.err, in_memory.err) << reader.name << " split " << split;
        }
    }
}

// The trailer found from the end of the input, a record without its ^Z
// after the last codes: from a file (known by its size), and from a pipe
// whose first write ends at each byte of the record and the codes before
// it in turn (known once its end is read, its last bytes held back until
// then), the same as from memory.
TEST(BufferBoundary, ATrailerFoundFromTheEndAtEverySplit) {
    TempDir dir;
    static InputStream file;
    const std::string sample = ESC + "[1;33mAB" + ESC + "[1;" + "\x1a\x1a" + ESC + "x\x06";
    const std::string record = "SAUCE00" + std::string(121, '\x0c');
    const std::string head(StreamBufferSize - 40, 'p');
    for (OperatingMode mode : {OperatingMode::AnsiToOansi, OperatingMode::OansiToAnsi}) {
        const std::string input = head + sample + record;
        ReaderRun in_memory = run_reader(mode, input);
        ASSERT_EQ(in_memory.out.find("SAUCE00") == std::string::npos, mode == OperatingMode::AnsiToOansi);
        std::string path = dir.file("input");
        write_file(path, input);
        ASSERT_TRUE(open_input_file(file, path.c_str()));
        ReaderRun through_file = run_reader(mode, file);
        close_input(file);
        EXPECT_EQ(through_file.out, in_memory.out);
        for (std::size_t split = head.size(); split <= input.size(); ++split) {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            std::thread writer([&] {
                (void)!write(ends[1], input.data(), split);
                (void)!write(ends[1], input.data() + split, input.size() - split);
                close(ends[1]);
            });
            open_input_fd(file, ends[0], "pipe");
            ReaderRun through_pipe = run_reader(mode, file);
            writer.join();
            close(ends[0]);
            EXPECT_EQ(through_pipe.out, in_memory.out) << "split " << split;
            EXPECT_EQ(through_pipe.err, in_memory.err) << "split " << split;
        }
    }
}

}  // namespace
