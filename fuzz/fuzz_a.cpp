// Mode -a: Ansi in, oAnsi out with the board's codes guarded; the fuzz
// input is the file.
#include <cstddef>
#include <cstdint>

#include "support/fuzz_ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_ansi_reader<true>(data, size);
    return 0;
}
