// Mode -o: oAnsi in, Ansi out; the fuzz input is the file.
#include <cstddef>
#include <cstdint>

#include "support/fuzz_run.h"
#include "oansi_to_ansi/convert_oansi_to_ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_reads_stop_at_the_end(data, size, [](InputStream& in) { return convert_oansi_to_ansi(in); });
    return 0;
}
