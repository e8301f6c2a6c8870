// Readers scan the input buffer in place and copy runs of plain bytes
// straight into the output buffer. Whatever byte of a code the end of an
// input buffer falls on, a file read through the buffer must convert to the
// same bytes as the whole input held in memory.
#include <gtest/gtest.h>

#include <string>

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

const Reader Readers[] = {
    {"-t", OperatingMode::AnsiToOansi,
     ESC + "[1;33;44mAB" + ESC + "[10;26H" + ESC + "[3C" + ESC + "[1;2;3;4;5;6;7;8;9;10;11m" + ESC +
         "[5s" + ESC + "x" + ESC + "[1;3" + bytes("\0") + "\x06\x1a" + ESC + "[0m" + Trailer + "after"},
    {"-a", OperatingMode::AnsiToOansiGuarded,
     "a\x06\x0e\x0f\x10\x11\x13\x16\x1a" + ESC + "[5;1m\xdb\xdb" + ESC + "[2J" + ESC + "[K\x19"},
    {"-o", OperatingMode::OansiToAnsi,
     "ab\x16\x01\x1f\x16\x08\x0a\x28\x19-\x05\x0c\x06\x0c\x16\x09x\x16\x02\x19\x16\x03" "cd" + Trailer + "ef"},
    {"-e", OperatingMode::OansiToOecc,
     "ab\x06\x02\x06\x09\x0fR\x0f!\x10" "LA\x10L!\x10S\x16\x01\x9f\x16\x08\x0a\x28\x16\x06\x19#\x03\x0c\x01" "cd"},
    {"-r", OperatingMode::RunOansi, "ab\x16\x01\x1f" + Trailer + "cd\x1aSAUCE0x"},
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

}  // namespace
