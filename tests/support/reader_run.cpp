#include "support/reader_run.h"

#include "frame/frame.h"

AnsiReaderState TestAnsiReader;

namespace {

long long nul_offset_of(const ReaderStop& stop) {
    return stop.at_nul ? static_cast<long long>(stop.nul_offset) : -1;
}

}  // namespace

ReaderRun run_reader(OperatingMode mode, InputStream& in, const std::string& keys) {
    ReaderStop stop;
    ReaderRun run = run_in_process(keys, [&] { stop = run_converter(mode, in, TestAnsiReader); });
    run.nul_offset = nul_offset_of(stop);
    return run;
}

ReaderRun run_reader(OperatingMode mode, const std::string& input, const std::string& keys) {
    static InputStream in;
    open_input_memory(in, input.data(), input.size());
    return run_reader(mode, in, keys);
}

ReaderRun run_reader_on_standard_input(OperatingMode mode, const std::string& input) {
    ReaderStop stop;
    ReaderRun run = run_in_process(input, [&] { stop = run_converter(mode, StandardInput, TestAnsiReader); });
    run.nul_offset = nul_offset_of(stop);
    return run;
}
