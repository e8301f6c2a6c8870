// zorve-utf8: the bytes of a PC screen on standard input, as the UTF-8 text
// that shows the same on today's terminals and tools (platform/screen_text.h),
// on standard output. Each piece is written as soon as it is read, so that
// what came so far is shown while the input pauses; memory stays the same
// for any length of input.
#include <cerrno>
#include <cstring>

#include "platform/descriptor.h"
#include "platform/error_output.h"
#include "platform/screen_text.h"

namespace {

const char UsageText[] =
    "usage: zorve-utf8 < IN > OUT\n"
    "Writes the bytes of a PC screen (code page 437, the glyphs of its control\n"
    "bytes, ANSI escape sequences) as UTF-8 text that shows the same, for a pipe\n"
    "into less -R, an HTML converter or any other tool that reads UTF-8.\n";

constexpr int InputFd = 0;
constexpr int OutputFd = 1;

unsigned char Input[1 << 16];

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        if (!write_all(OutputFd, UsageText, sizeof UsageText - 1))
            fail_program(1, "zorve-utf8: error writing standard output: %s\n", std::strerror(errno));
        end_program(0);
    }
    if (argc > 1)
        fail_program(2, "zorve-utf8: unknown argument %s\n%s", argv[1], UsageText);

    for (;;) {
        ssize_t n = read_waiting(InputFd, Input, sizeof Input);
        if (n == 0)
            end_program(0);
        if (n < 0)
            fail_program(1, "zorve-utf8: error reading standard input: %s\n", std::strerror(errno));
        if (!write_screen_text(OutputFd, Input, static_cast<std::size_t>(n)))
            fail_program(1, "zorve-utf8: error writing standard output: %s\n", std::strerror(errno));
    }
}
