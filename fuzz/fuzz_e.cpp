// Mode -e: oAnsi in, OECC text out; the fuzz input is the file.
#include <cstddef>
#include <cstdint>

#include "support/fuzz_run.h"
#include "oecc/convert_oansi_to_oecc.h"
#include "frame/mode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputStream in;
    Mode = OperatingMode::OansiToOecc;
    open_input_memory(in, data, size);
    run_fuzzed({}, [&] { convert_oansi_to_oecc(in); });
    return 0;
}
