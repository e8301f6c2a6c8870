// Mode -t: Ansi in, oAnsi out; the fuzz input is the file.
#include <cstddef>
#include <cstdint>

#include "support/fuzz_run.h"
#include "ansi_to_oansi/convert_ansi_to_oansi.h"
#include "frame/mode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputStream in;
    Mode = OperatingMode::AnsiToOansi;
    open_input_memory(in, data, size);
    Colour = ColourState{};
    run_fuzzed({}, [&] { convert_ansi_to_oansi(in); });
    return 0;
}
