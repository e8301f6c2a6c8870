// The run from start to end: start-up line, command line, input, one
// converter, close, exit status.
#pragma once

#include "ansi_to_oansi/convert_ansi_to_oansi.h"
#include "frame/mode.h"
#include "platform/stream.h"

[[noreturn]] void run_frame(int argc, const char* const* argv);

// Runs the converter of the mode on the open input, the Ansi reader with
// its state in ansi_reader; returns how it stopped, with the input that is
// current at the end (the runner's may be another file than the one
// given), for the caller to close. The input ends before the SAUCE trailer
// found from its end, where its end is known: -o and -e copy that trailer
// after the reader, unless it stopped at a 0 byte; the others skip it.
ReaderStop run_converter(OperatingMode mode, InputStream& input, AnsiReaderState& ansi_reader);

// After a reader stopped at a 0 byte: whether art followed it, anything but
// more 0 bytes, SAUCE trailers and end-of-file marks. Reads on in the input
// to the end to decide, unless the input is a character device (a
// terminal, /dev/zero), whose end may never come.
bool nul_left_art_out(const ReaderStop& stop);
