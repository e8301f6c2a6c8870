#include "frame/frame.h"

#include "ansi_to_oansi/convert_ansi_to_oansi.h"
#include "display/convert_oansi_to_display.h"
#include "frame/command_line.h"
#include "frame/mode.h"
#include "oansi_to_ansi/convert_oansi_to_ansi.h"
#include "oecc/convert_oansi_to_oecc.h"
#include "platform/character_set.h"
#include "platform/descriptor.h"
#include "platform/keyboard.h"
#include "platform/messages.h"
#include "platform/stream.h"
#include "platform/terminal.h"
#include "runner/run_oansi.h"
#include "sauce/padding.h"
#include "sauce/trailer.h"

static InputStream FileInput;
static AnsiReaderState AnsiReader;

// The modes that show screens and read keys: the keyboard is read a byte at
// a time unless it is the input itself, a key at a time on a terminal (a
// typed character on a UTF-8 one); the preview at a terminal waits for
// single key presses; the terminal is left as it was found.
static void start_screen_session(OperatingMode mode, const InputStream& input) {
    Keyboard.shares_input = &input == &StandardInput;
    start_terminal_session(StandardOutput.is_terminal);
    Keyboard.typed_keys = !Keyboard.shares_input && keyboard_is_terminal();
    Keyboard.key_presses = mode == OperatingMode::OansiToDisplay && Keyboard.typed_keys;
    Keyboard.typed_characters = Keyboard.typed_keys && locale_is_utf8();
}

static ReaderStop run_reader_of_mode(OperatingMode mode, InputStream& input, AnsiReaderState& ansi_reader) {
    switch (mode) {
    case OperatingMode::AnsiToOansi: return convert_ansi_to_oansi(input, false, ansi_reader);
    case OperatingMode::AnsiToOansiGuarded: return convert_ansi_to_oansi(input, true, ansi_reader);
    case OperatingMode::OansiToAnsi: return convert_oansi_to_ansi(input);
    case OperatingMode::OansiToOecc: return convert_oansi_to_oecc(input);
    case OperatingMode::OansiToDisplay: return convert_oansi_to_display(input);
    case OperatingMode::RunOansi: return run_script_file(input);
    }
    return ReaderStop{&input};
}

ReaderStop run_converter(OperatingMode mode, InputStream& input, AnsiReaderState& ansi_reader) {
    // The trailer found from the end of the input is no part of what the
    // reader reads: -o and -e copy it after the reader, the others skip it.
    // The preview and the runner show what a pipe gives as it comes.
    bool shows_screen = mode == OperatingMode::OansiToDisplay || mode == OperatingMode::RunOansi;
    end_input_before_trailer(input, shows_screen ? TrailerWait::ShowAtOnce : TrailerWait::HoldBack);
    ReaderStop stop = run_reader_of_mode(mode, input, ansi_reader);
    if (!stop.at_nul && (mode == OperatingMode::OansiToAnsi || mode == OperatingMode::OansiToOecc))
        copy_trailer_tail(*stop.input);
    return stop;
}

bool nul_left_art_out(const ReaderStop& stop) {
    if (!stop.at_nul)
        return false;
    // The rest of the input is read to its end if need be, from a file and
    // a pipe alike; a terminal, or another device whose end may never come
    // (/dev/zero), is never waited for: only the bytes it has given are
    // looked at.
    InputStream& rest = *stop.input;
    return art_after_padding(rest, !input_is_character_device(rest), [](std::uint64_t, const Trailer&) {});
}

void run_frame(int argc, const char* const* argv) {
    open_input_fd(StandardInput, 0, "standard input");
    open_output_fd(StandardOutput, 1);
    draw_pc_screen(StandardOutput);
    set_up_messages();
    ignore_file_size_signal();
    report("%s", StartupLine);

    CommandLine line = parse_command_line(argc, argv);
    if (line.show_usage)
        fail_run(1, "%s", UsageText);
    const OperatingMode mode = line.mode;

    InputStream* input = &StandardInput;
    if (line.file_name == nullptr) {
        if (mode == OperatingMode::RunOansi)
            fail_run(1, "-r needs a filename\n");
    } else {
        if (!open_input_file(FileInput, line.file_name))
            fail_run(1, "Couldn't open %s\n", line.file_name);
        input = &FileInput;
    }
    input->errors_end_run = true;
    if (mode == OperatingMode::OansiToDisplay || mode == OperatingMode::RunOansi)
        start_screen_session(mode, *input);

    ReaderStop stop = run_converter(mode, *input, AnsiReader);
    // Stored board files end at a 0 byte; a picture cut by one is no success.
    if (nul_left_art_out(stop))
        fail_run(1, "zorve: conversion ended at a NUL byte at offset %llu; the rest of the input was not converted\n",
                 static_cast<unsigned long long>(stop.nul_offset));
    end_run(close_input(*stop.input) ? 0 : 255);
}
