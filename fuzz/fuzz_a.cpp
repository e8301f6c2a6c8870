// Mode -a: Ansi in, oAnsi out with the board's codes guarded; the fuzz
// input is the file.
#include <cstddef>
#include <cstdint>

#include "support/fuzz_run.h"
#include "ansi_to_oansi/convert_ansi_to_oansi.h"
#include "frame/mode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Mode = OperatingMode::AnsiToOansiGuarded;
    check_reads_stop_at_the_end(data, size, [](InputStream& in) {
        Colour = ColourState{};
        convert_ansi_to_oansi(in);
    });
    return 0;
}
