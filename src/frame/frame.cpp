#include "frame/frame.h"

#include "ansi_to_oansi/convert_ansi_to_oansi.h"
#include "display/convert_oansi_to_display.h"
#include "frame/command_line.h"
#include "frame/mode.h"
#include "oansi_to_ansi/convert_oansi_to_ansi.h"
#include "oecc/convert_oansi_to_oecc.h"
#include "platform/descriptor.h"
#include "platform/keyboard.h"
#include "platform/messages.h"
#include "platform/stream.h"
#include "platform/terminal.h"
#include "runner/run_oansi.h"

static InputStream FileInput;
static AnsiReaderState AnsiReader;

// The modes that show screens and read keys: the keyboard is read a byte at
// a time unless it is the input itself; the preview at a terminal waits for
// single key presses; the terminal is left as it was found.
static void start_screen_session(const InputStream& input) {
    Keyboard.shares_input = &input == &StandardInput;
    start_terminal_session(StandardOutput.is_terminal);
    Keyboard.key_presses = Mode == OperatingMode::OansiToDisplay && !Keyboard.shares_input &&
                           keyboard_is_terminal();
}

InputStream& run_converter(OperatingMode mode, InputStream& input, AnsiReaderState& ansi_reader) {
    switch (mode) {
    case OperatingMode::AnsiToOansi: convert_ansi_to_oansi(input, false, ansi_reader); break;
    case OperatingMode::AnsiToOansiGuarded: convert_ansi_to_oansi(input, true, ansi_reader); break;
    case OperatingMode::OansiToAnsi: convert_oansi_to_ansi(input); break;
    case OperatingMode::OansiToOecc: convert_oansi_to_oecc(input); break;
    case OperatingMode::OansiToDisplay: convert_oansi_to_display(input); break;
    case OperatingMode::RunOansi: return run_script_file(input);
    }
    return input;
}

void run_frame(int argc, const char* const* argv) {
    open_input_fd(StandardInput, 0, "standard input");
    open_output_fd(StandardOutput, 1);
    set_up_messages();
    ignore_file_size_signal();
    report("%s", StartupLine);

    CommandLine line = parse_command_line(argc, argv);
    if (line.show_usage)
        fail_run(1, "%s", UsageText);
    Mode = line.mode;

    InputStream* input = &StandardInput;
    if (line.file_name == nullptr) {
        if (Mode == OperatingMode::RunOansi)
            fail_run(1, "-r needs a filename\n");
    } else {
        if (!open_input_file(FileInput, line.file_name))
            fail_run(1, "Couldn't open %s\n", line.file_name);
        input = &FileInput;
    }
    input->errors_end_run = true;
    if (Mode == OperatingMode::OansiToDisplay || Mode == OperatingMode::RunOansi)
        start_screen_session(*input);

    InputStream& last = run_converter(Mode, *input, AnsiReader);
    end_run(close_input(last) ? 0 : 255);
}
