// zorve-scan: Ansi in, findings out; the fuzz input is the file. The
// findings must be the same however the input arrives: the scan's shortcut
// over the buffer and its loop, byte by byte, must agree (fuzz_run.h).
#include <cstddef>
#include <cstdint>

#include "scan/findings.h"
#include "scan/scan_ansi.h"
#include "support/fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScanReport report;
    check_reads_stop_at_the_end(data, size, [](InputStream& in) {
        report = ScanReport{};
        scan_ansi(in, "art", report);
        write_file_findings("art", report);
    });
    return 0;
}
