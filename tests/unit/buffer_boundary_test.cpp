// Readers scan the input buffer in place and copy runs of plain bytes
// straight into the output buffer. Whatever byte of a code the end of an
// input buffer falls on, a file read through the buffer must convert to the
// same bytes as the whole input held in memory.
#include <gtest/gtest.h>

#include <string>

#include "ansi_to_oansi/convert_ansi_to_oansi.h"
#include "frame/mode.h"
#include "oansi_to_ansi/convert_oansi_to_ansi.h"
#include "platform/stream.h"
#include "support/in_process.h"
#include "support/process.h"

namespace {

struct Reader {
    const char* name;
    OperatingMode mode;
    void (*convert)(InputStream&);
    std::string sample;  // codes of every kind, whose bytes the boundary splits in turn
};

struct Conversion {
    std::string out;
    std::string err;
};

Conversion convert_from(InputStream& in, const Reader& reader) {
    Mode = reader.mode;
    Colour = ColourState{};
    testing::internal::CaptureStderr();
    std::string out;
    {
        CapturedOutput output;
        reader.convert(in);
        out = output.bytes();
    }
    std::string err = testing::internal::GetCapturedStderr();
    Mode = OperatingMode::AnsiToOansi;
    return {out, err};
}

const std::string ESC = "\x1b";

const Reader Readers[] = {
    {"-t", OperatingMode::AnsiToOansi, convert_ansi_to_oansi,
     ESC + "[1;33;44mAB" + ESC + "[10;26H" + ESC + "[3C" + ESC + "[1;2;3;4;5;6;7;8;9;10;11m" + ESC +
         "[5s" + ESC + "x" + ESC + "[1;3" + bytes("\0") + "\x06\x1a" + ESC + "[0m"},
    {"-a", OperatingMode::AnsiToOansiGuarded, convert_ansi_to_oansi,
     "a\x06\x0e\x0f\x10\x11\x13\x16\x1a" + ESC + "[5;1m\xdb\xdb" + ESC + "[2J" + ESC + "[K\x19"},
    {"-o", OperatingMode::OansiToAnsi, convert_oansi_to_ansi,
     "ab\x16\x01\x1f\x16\x08\x0a\x28\x19-\x05\x0c\x06\x0c\x16\x09x\x16\x02\x19\x16\x03" "cd"},
};

TEST(BufferBoundary, FileConvertsAsMemoryAtEverySplit) {
    TempDir dir;
    static InputStream file;
    static InputStream memory;
    for (const Reader& reader : Readers) {
        for (std::size_t split = 0; split <= reader.sample.size(); ++split) {
            // The buffer ends after `split` bytes of the sample.
            std::string input(StreamBufferSize - split, 'p');
            input += reader.sample;
            input += "end";
            std::string path = dir.file("input");
            write_file(path, input);

            ASSERT_TRUE(open_input_file(file, path.c_str()));
            Conversion through_file = convert_from(file, reader);
            close_input(file);
            open_input_memory(memory, input.data(), input.size());
            Conversion in_memory = convert_from(memory, reader);

            EXPECT_EQ(through_file.out, in_memory.out) << reader.name << " split " << split;
            EXPECT_EQ(through_file.err, in_memory.err) << reader.name << " split " << split;
        }
    }
}

}  // namespace
