// The one way the unit tests run a reader: in-process, as the frame runs it
// for a mode, from the start state of a run. Every record of program-wide
// state is reset first (standard input holds the typed keys, standard
// output and standard error are captured, the Ansi reader forgets its
// colour and its remembered sequences), so that no test sees what another
// left behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ansi_to_oansi/convert_ansi_to_oansi.h"
#include "byte_path/processor_copies.h"
#include "frame/mode.h"
#include "platform/keyboard.h"
#include "platform/stream.h"
#include "support/in_process.h"

// What one run wrote and how much of the typed keys it left.
struct ReaderRun {
    std::string out;            // standard output
    std::string err;            // standard error, when captured
    std::size_t keys_left = 0;  // typed bytes never read
    long long nul_offset = -1;  // the 0 byte that stopped the reader; -1: the end did
};

// The Ansi reader's state for the runs of the tests.
extern AnsiReaderState TestAnsiReader;

enum class Messages : bool {
    Captured,  // standard error is read into ReaderRun::err
    Passed,    // standard error is left as it is, for a death test to look at
};

// Runs body() from the start state of a run, with `keys` typed on standard
// input, and returns what it wrote.
template <typename Body>
ReaderRun run_in_process(const std::string& keys, Body body, Messages messages = Messages::Captured) {
    reset_ansi_reader(TestAnsiReader);
    decide_processor_copy();  // the copy of the fast loops that a long input takes
    Keyboard = KeyboardSettings{};  // the keys are the typed bytes below, read as buffered
    TypedKeys typed(keys);
    ReaderRun run;
    if (messages == Messages::Captured)
        testing::internal::CaptureStderr();
    {
        CapturedOutput output;
        body();
        run.out = output.bytes();
    }
    if (messages == Messages::Captured)
        run.err = testing::internal::GetCapturedStderr();
    run.keys_left = typed.unread();
    return run;
}

// The reader of the mode on an input stream that the test opened (a file,
// a socket), or on bytes in memory.
ReaderRun run_reader(OperatingMode mode, InputStream& in, const std::string& keys = "");
ReaderRun run_reader(OperatingMode mode, const std::string& input, const std::string& keys = "");

// With no file named: the input is standard input itself, so that every key
// read takes the next byte of it.
ReaderRun run_reader_on_standard_input(OperatingMode mode, const std::string& input);

// The first plain Ansi reader (plain_ansi_reader.h) on bytes in memory, as
// run_reader runs the real one: -a where guarded, else -t.
ReaderRun run_plain_ansi_reader(bool guarded, const std::string& input);

// Whether two runs wrote the same, byte for byte, on both streams, and
// stopped at the same 0 byte; where not, which stream differs first and at
// which offset, with the bytes around it, instead of the whole streams.
testing::AssertionResult same_run(const ReaderRun& run, const ReaderRun& expected);
