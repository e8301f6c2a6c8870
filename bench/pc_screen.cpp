// zorve -o FILE or -d FILE as they write on a UTF-8 terminal, into whatever
// standard output is: zorve's own converters and stream, from the built
// library, with standard output's PC screen mapping turned on as
// draw_pc_screen turns it on for a UTF-8 terminal. For bench/run, which
// cannot measure the bytes that reach a terminal: a pipe or /dev/null
// stands in for it. -d reads its keys from standard input (bench/run gives
// it /dev/null).
#include <cstdio>
#include <cstring>

#include "frame/frame.h"
#include "frame/mode.h"
#include "platform/keyboard.h"
#include "platform/messages.h"
#include "platform/stream.h"

namespace {
InputStream File;
AnsiReaderState AnsiReader;
}

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "-o") != 0 && std::strcmp(argv[1], "-d") != 0)) {
        std::fprintf(stderr, "usage: pc-screen -o|-d FILE\n");
        return 2;
    }
    open_input_fd(StandardInput, 0, "standard input");
    open_output_fd(StandardOutput, 1);
    StandardOutput.draws_pc_screen = true;
    set_up_messages();
    if (!open_input_file(File, argv[2]))
        fail_run(1, "Couldn't open %s\n", argv[2]);
    File.errors_end_run = true;
    OperatingMode mode = argv[1][1] == 'o' ? OperatingMode::OansiToAnsi : OperatingMode::OansiToDisplay;
    Keyboard.shares_input = false;
    run_converter(mode, File, AnsiReader);
    end_run(close_input(File) ? 0 : 255);
}
