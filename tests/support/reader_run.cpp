#include "support/reader_run.h"

#include "frame/frame.h"

AnsiReaderState TestAnsiReader;

ReaderRun run_reader(OperatingMode mode, InputStream& in, const std::string& keys) {
    return run_in_process(keys, [&] { run_converter(mode, in, TestAnsiReader); });
}

ReaderRun run_reader(OperatingMode mode, const std::string& input, const std::string& keys) {
    static InputStream in;
    open_input_memory(in, input.data(), input.size());
    return run_reader(mode, in, keys);
}

ReaderRun run_reader_on_standard_input(OperatingMode mode, const std::string& input) {
    return run_in_process(input, [&] { run_converter(mode, StandardInput, TestAnsiReader); });
}
